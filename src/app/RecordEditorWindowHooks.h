#pragma once

#include "app/OlderRecordEditor.h"
#include "editors/DetailsRecordEditor.h"
#include "editors/DetailsWindowHost.h"

#include <functional>

class TKController;
class TKDetailsWindowController;

// The record editor window installed where the application reaches it: behind the older-editor interface of the
// record commands (every member forwarded, the customize-fields panel's too), behind the details pane's double
// click, and with the application controller as its host. Installed while it lives; each slot is emptied again when
// it goes, unless something else has been installed there since.
class RecordEditorWindowHooks {
public:
    // The window, made the first time something asks for it, so the program does not build it at start-up.
    class LazyWindow {
    public:
        using Maker = std::function<TKDetailsWindowController&()>;
        explicit LazyWindow(Maker maker)
            : m_maker(std::move(maker))
        {
        }
        TKDetailsWindowController& get();
        // The window when it has been made; none before.
        TKDetailsWindowController* made() const { return m_window; }

    private:
        Maker m_maker;
        TKDetailsWindowController* m_window = nullptr;
    };

    // OlderRecordEditor over the window. A panel run that gave back what it was handed counts as cancelled.
    class OlderEditor : public OlderRecordEditor {
    public:
        explicit OlderEditor(LazyWindow& window)
            : m_window(window)
        {
        }
        std::optional<Edited> orderFrontDetailsWindowWithInfo(const QVariantMap& record, int operation) override;
        std::optional<QVariantMap> runCustomSettingsPanelForWindow(QWidget* window, const QVariantMap& info) override;
        void setCustomizing(bool customizing) override;
        void setShouldHideControls(bool hide) override;
        void setResetInfo(const QVariantMap& info) override;

    private:
        LazyWindow& m_window;
    };

    // The details pane's double click.
    class PaneEditor : public DetailsRecordEditor {
    public:
        explicit PaneEditor(LazyWindow& window)
            : m_window(window)
        {
        }
        Outcome orderFrontDetailsWindowWithInfo(const QVariantMap& record, int operation) override;

    private:
        LazyWindow& m_window;
    };

    // What the window asks of the application.
    class Host : public DetailsWindowHost {
    public:
        explicit Host(TKController& controller)
            : m_controller(controller)
        {
        }
        void webLogin(const WebLogin& login) override;
        void printRecord(const QVariantMap& record, QWidget* window) override;
        void recordDuplicated(const QVariantMap& record) override;
        QString generatePassword(QWidget* window) override;
        void quitApp() override;

    private:
        TKController& m_controller;
    };

    RecordEditorWindowHooks(LazyWindow::Maker window, TKController& controller);
    ~RecordEditorWindowHooks();
    RecordEditorWindowHooks(const RecordEditorWindowHooks&) = delete;
    RecordEditorWindowHooks& operator=(const RecordEditorWindowHooks&) = delete;

    LazyWindow& window() { return m_window; }
    OlderEditor& olderEditor() { return m_olderEditor; }
    PaneEditor& paneEditor() { return m_paneEditor; }
    Host& host() { return m_host; }

private:
    LazyWindow m_window;
    OlderEditor m_olderEditor;
    PaneEditor m_paneEditor;
    Host m_host;
};
