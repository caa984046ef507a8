#pragma once

#include "editors/DetailsRowSupport.h"
#include "editors/TSNDetailsFieldCellView.h"
#include "editors/TSNDetailsHeaderCellView.h"
#include "editors/TSNDetailsNoteCellView.h"

#include "support/FakePasteboard.h"
#include "support/FakeWorkspace.h"
#include "support/GuiFixture.h"
#include "support/TempHomeFixture.h"

#include <QStringList>
#include <QThread>

#include <memory>
#include <optional>

// The generator popover for tests: remembers the opener's callback, which the test answers or cancels.
class FakeGeneratorPopover : public GeneratorPopover {
public:
    FakeGeneratorPopover() { m_previous = slot().install(this); }
    ~FakeGeneratorPopover() override { slot().install(m_previous); }

    void showRelativeToRect(const QRect& rect, QWidget& view, Completion onGenerate) override
    {
        shownAt = rect;
        shownOn = &view;
        m_pending = std::move(onGenerate);
    }
    // OK with the password.
    void answer(const QString& password)
    {
        Completion pending = std::move(m_pending);
        m_pending = nullptr;
        if (pending)
            pending(password);
    }
    // Cancel: the callback is dropped.
    void cancel() { m_pending = nullptr; }

    std::optional<QRect> shownAt;
    QWidget* shownOn = nullptr;

private:
    GeneratorPopover* m_previous = nullptr;
    Completion m_pending;
};

// Every report of the three rows, as "<report>:<argument>", and the thread it arrived on.
class RecordingRowDelegate : public TSNDetailsFieldCellViewDelegate,
                             public TSNDetailsHeaderCellViewDelegate,
                             public TSNDetailsNoteCellViewDelegate {
public:
    void didTapOnDetailsFieldCellView(TSNDetailsFieldCellView*) override { add("didTap"); }
    void detailsFieldCellViewDidFocus(TSNDetailsFieldCellView*, const QString& part) override
    {
        add("didFocus:" + part);
    }
    void detailsFieldCellViewDidAutoFocus(TSNDetailsFieldCellView*, const QString& part) override
    {
        add("didAutoFocus:" + part);
    }
    void detailsFieldCellViewDidStartEditing(TSNDetailsFieldCellView*, const QString& part) override
    {
        add("didStartEditing:" + part);
    }
    void detailsFieldCellViewDidEndEditing(TSNDetailsFieldCellView*, const QString& part) override
    {
        add("didEndEditing:" + part);
    }
    void detailsFieldCellViewDidChangeValue(TSNDetailsFieldCellView*, const QString& part) override
    {
        add("didChangeValue:" + part);
    }
    void detailsFieldCellViewDidMask(TSNDetailsFieldCellView*, bool masked) override
    {
        add(masked ? "didMask:YES" : "didMask:NO");
    }

    void didTapOnDetailsHeaderCellView(TSNDetailsHeaderCellView*) override { add("didTap"); }
    void detailsHeaderCellViewDidFocus(TSNDetailsHeaderCellView*) override { add("didFocus"); }
    void detailsHeaderCellViewDidStartEditing(TSNDetailsHeaderCellView*) override { add("didStartEditing"); }
    void detailsHeaderCellViewDidEndEditing(TSNDetailsHeaderCellView*) override { add("didEndEditing"); }
    void detailsHeaderCellViewDidChangeValue(TSNDetailsHeaderCellView*, const QString& part) override
    {
        add("didChangeValue:" + part);
    }
    void didTapOnIconIndetailsHeaderCellView(TSNDetailsHeaderCellView*) override { add("didTapOnIcon"); }
    void detailsHeaderCellViewDidTappedOnFavorite(TSNDetailsHeaderCellView*) override { add("didTapOnFavorite"); }

    void detailsNoteCellViewDidFocus(TSNDetailsNoteCellView*, const QString& part) override { add("didFocus:" + part); }
    void detailsNoteCellViewDidChangeValue(TSNDetailsNoteCellView*, const QString& part) override
    {
        add("didChangeValue:" + part);
    }

    int count(const QString& report) const { return int(reports.count(report)); }

    QStringList reports;

private:
    void add(const QString& report) { reports.append(report); }
};

// Rows over the GUI fixture in a temporary HOME, with the pasteboard, the workspace and the generator faked.
class DetailsRowsFixture : public TempHomeFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows the window and waits until it has the keyboard.
    static void showActive(QWidget& window);
    // A click into the field, as a person makes it.
    static void clickInto(QWidget& field, QPoint at = QPoint(5, 5));
    // Types into whatever has the keyboard focus.
    static void typeText(const QString& text);
    static void pressKey(Qt::Key key);
    // The text of the toast shown last (its window may already be gone).
    static QString lastToast();

    std::unique_ptr<GuiFixture> m_fixture;
    std::unique_ptr<FakePasteboard> m_pasteboard;
    std::unique_ptr<FakeWorkspace> m_workspace;
    std::unique_ptr<FakeGeneratorPopover> m_generator;
    RecordingRowDelegate m_delegate;
};
