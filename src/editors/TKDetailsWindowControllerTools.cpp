// The record editor window's tools: the date picker and the reminder, the name-based icon guess and the icon panel,
// the password generator, web login, printing and the attachment button.
#include "editors/TKDetailsWindowController.h"

#include "editors/DetailsWindowHost.h"
#include "editors/IconPanel.h"
#include "editors/TKDetailWindow.h"
#include "editors/TSNAttachmentsCellView.h"
#include "editors/TSNDetailsWindowNSMatrix.h"
#include "facade/StoredItemKeys.h"
#include "facade/TessarinDataBaseWrapper.h"
#include "platform/AlertPresenter.h"
#include "platform/PropertyList.h"
#include "portable/RecordDate.h"
#include "widgets/Bundle.h"
#include "widgets/FileChooser.h"
#include "widgets/ModalSession.h"

#include <QCalendarWidget>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace {

const QString kLogoWords = QStringLiteral("String");
const QString kLogoIcon = QStringLiteral("Icon");

// A picker start date typed as text: a year of fewer than three digits is read in the locale's short format,
// a longer one as month/day/year; nothing when it does not read.
QDate pickerStartDate(const QString& text, const QDate& today)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    bool numeric = false;
    const int last = parts.constLast().trimmed().toInt(&numeric);
    if (!numeric)
        return {};
    if (last >= 100)
        return QDate::fromString(text.trimmed(), QStringLiteral("M/d/yyyy"));
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    QDate date = QLocale().toDate(text.trimmed(), format);
    if (!date.isValid())
        return {};
    // Two-digit years fall in the same hundred years as everywhere else in the records.
    if (!format.contains(QLatin1String("yyyy")))
        date = QDate(ResolveTwoDigitYear(date.year() % 100, today.year()), date.month(), date.day());
    return date;
}

} // namespace

// --- Date picker and reminder ---

bool TKDetailsWindowController::isDatePickerShown() const
{
    return m_datePicker->isVisible();
}

void TKDetailsWindowController::showPicker(const QPoint& topLeft, const QDate& start, PickerTarget target, int field)
{
    m_pickerTarget = target;
    m_pickerField = field;
    // The stated size is the smallest; a calendar that needs more gets it so no day is cut off.
    const QSize size = QSize(kPickerWidth, kPickerHeight).expandedTo(m_datePicker->sizeHint());
    const QRect area = m_window->rect();
    const int x = std::clamp(topLeft.x(), 0, std::max(0, area.width() - size.width()));
    const int y = std::clamp(topLeft.y(), 0, std::max(0, area.height() - size.height()));
    m_datePicker->setGeometry(QRect(QPoint(x, y), size));
    m_datePicker->setSelectedDate(start);
    m_datePicker->setCurrentPage(start.year(), start.month());
    m_datePicker->show();
    m_datePicker->raise();
    m_datePicker->setFocus(Qt::PopupFocusReason);
}

void TKDetailsWindowController::hidePicker()
{
    m_datePicker->hide();
    m_pickerTarget = PickerTarget::None;
}

void TKDetailsWindowController::displayDatePickerWindow(int fieldNumber)
{
    if (fieldNumber < 1 || fieldNumber > kFieldCount)
        return;
    const QDate today = now().date();
    QDate start = pickerStartDate(valueCell(fieldNumber)->text(), today);
    if (!start.isValid())
        start = today;
    const QRect button(dateButton(fieldNumber)->mapTo(m_window, QPoint(0, 0)), dateButton(fieldNumber)->size());
    // Left of the button, reaching down past it.
    showPicker(QPoint(button.left() - kPickerLeftOfButton, button.bottom() + kPickerBelowButton - kPickerHeight), start,
        PickerTarget::Field, fieldNumber);
}

void TKDetailsWindowController::disposeDatePicker()
{
    const QDate picked = m_datePicker->selectedDate();
    if (m_pickerTarget == PickerTarget::Field) {
        valueCell(m_pickerField)->setText(QLocale().toString(picked, QLocale::ShortFormat));
    } else if (m_pickerTarget == PickerTarget::Reminder) {
        const QString key = reminderKey();
        if (!key.isEmpty())
            facade().setValue(QDateTime(picked, QTime(0, 0)), key);
    }
    hidePicker();
}

void TKDetailsWindowController::removeDatePicker(const QPoint& windowPoint)
{
    if (m_datePicker->isVisible() && !m_datePicker->geometry().contains(windowPoint))
        hidePicker();
}

QString TKDetailsWindowController::reminderKey() const
{
    return m_currentRecord.value(kRecordUniqueID).toString();
}

void TKDetailsWindowController::setReminder()
{
    QDate start = now().date();
    if (const std::optional<QVariantMap> reminders = facade().remindersDictionary()) {
        const QDateTime stored = reminders->value(reminderKey()).toDateTime();
        if (stored.isValid())
            start = stored.date();
    }
    const QRect button(m_reminderButton->mapTo(m_window, QPoint(0, 0)), m_reminderButton->size());
    showPicker(QPoint(button.left(), button.bottom() - kPickerAboveReminder - kPickerHeight), start,
        PickerTarget::Reminder, 0);
}

// --- Icons ---

std::optional<int> TKDetailsWindowController::getTheIconToBeDisplayed(const QString& name) const
{
    const QString wanted = name.trimmed().toLower();
    if (wanted.isEmpty())
        return std::nullopt;
    const QVariant table =
        m_logoPath.isEmpty() ? Bundle::propertyListNamed(QStringLiteral("Logo")) : PropertyList::readFile(m_logoPath);
    // The first entry holding the word wins.
    for (const QVariant& item : table.toList()) {
        const QVariantMap entry = item.toMap();
        for (const QString& part : entry.value(kLogoWords).toString().split(QLatin1Char(','))) {
            const QStringList words = part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (words.contains(wanted)) {
                bool ok = false;
                const int icon = entry.value(kLogoIcon).toInt(&ok);
                if (ok && icon > 0)
                    return icon;
            }
        }
    }
    return std::nullopt;
}

void TKDetailsWindowController::editFeildMatrixAction(TSNDetailsWindowNSMatrix* matrix)
{
    QLineEdit* nameCell = valueCell(1);
    if (matrix != nullptr && matrix->selectedCell() == nameCell && !m_iconConfirmed
        && nameCell->text() != m_currentRecord.value(fieldKey(0)).toString()) {
        if (const std::optional<int> guess = getTheIconToBeDisplayed(nameCell->text()))
            showIcon(guess);
    }
    for (TSNDetailsWindowNSMatrix* values : m_valueMatrices)
        values->deselectAllCells();
}

void TKDetailsWindowController::displayIconSelectionPanel()
{
    m_iconPanelRunning = true;
    const std::optional<NamedIcon> chosen = m_iconPanel->runForIcon(m_iconNumber.value_or(0));
    m_iconPanelRunning = false;
    if (m_abortRequested) {
        ModalSession::abortModal();
        return;
    }
    if (!chosen)
        return;
    bool ok = false;
    const int number = chosen->name.mid(4).toInt(&ok);
    if (ok)
        showIcon(number);
}

void TKDetailsWindowController::renewImageMatrix()
{
    if (!m_iconPanel->isVisible())
        m_iconPanel->imageMatrix()->reloadMatrixData();
}

// --- Password generator, web login, printing ---

void TKDetailsWindowController::displayPasswordSelectionPanel()
{
    int field = m_chosenValueField > 1 && m_chosenValueField < kFieldCount ? m_chosenValueField : 0;
    for (int masked = 2; field == 0 && masked < kFieldCount; ++masked) {
        if (!maskCell(masked)->text().isEmpty())
            field = masked;
    }
    QLineEdit* target = valueCell(field == 0 ? 2 : field);
    DetailsWindowHost* host = DetailsWindowHost::slot().get();
    if (host == nullptr)
        return;
    const QString password = host->generatePassword(m_window);
    if (!password.isEmpty())
        target->setText(password);
}

void TKDetailsWindowController::webLogin()
{
    DetailsWindowHost* host = DetailsWindowHost::slot().get();
    if (host == nullptr)
        return;
    DetailsWindowHost::WebLogin login;
    login.login = valueCell(2)->text();
    login.password = valueCell(3)->text();
    login.address = valueCell(4)->text().trimmed();
    if (login.address.startsWith(QLatin1String("www.")))
        login.address = QStringLiteral("http://%1").arg(login.address);
    FacadeResult result = FacadeResult::Success;
    login.autoSubmit = facade().autoSubmitWithReturnCode(&result);
    host->webLogin(login);
}

void TKDetailsWindowController::printRecord()
{
    if (DetailsWindowHost* host = DetailsWindowHost::slot().get())
        host->printRecord(itemDictionaryFromUIWithCustomInfo(ownCustomFields()), m_window);
}

// --- Attachment ---

void TKDetailsWindowController::setAttachmentButtonRemoves(bool removes)
{
    m_attachmentButtonRemoves = removes;
    m_attachmentButton->setText(removes ? tr("Delete") : tr("Attach File"));
}

void TKDetailsWindowController::attachdetachFile()
{
    if (m_attachmentButtonRemoves) {
        const int answer =
            TKRunAlertPanel(kProductAlertTitle, tr("Are you sure you want to delete attachment?"), tr("No"), tr("Yes"));
        if (answer != kAlertAlternateReturn)
            return;
        m_chosenAttachmentPath.clear();
        m_attachmentNameField->clear();
        m_attachmentChanged = true;
        setAttachmentButtonRemoves(false);
        return;
    }
    const QStringList chosen = FileChooser::shared().chooseFiles(m_window, tr("Add"), {}, {});
    if (chosen.isEmpty())
        return;
    const QFileInfo file(chosen.first());
    if (file.exists() && file.size() >= TSNAttachmentsCellView::kSizeLimit) {
        TKRunAlertPanel(kProductAlertTitle, tr("The attachment size exceeds 1MB limit."), tr("OK"));
        return;
    }
    m_chosenAttachmentPath = file.filePath();
    m_attachmentNameField->setText(file.fileName());
    m_attachmentChanged = true;
    setAttachmentButtonRemoves(true);
}
