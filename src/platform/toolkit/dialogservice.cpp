/*
 * Puts the message, file, print and clipboard calls behind a replaceable DialogService. A table
 * gives each button flag its caption key, modal result and Qt role, and the free helpers derive
 * titles, order, captions and escape answers from it. QtDialogService builds QMessageBox from
 * these helpers. MessageDlg, ShowMessage and MessageBox fill a MessageRequest and pass it to
 * whichever service dialogService() returns.
 */
#include "toolkit/dialogservice.h"

#include "toolkit_core/builtintexts.h"
#include "toolkit/printdestinationdialog.h"
#include "toolkit/tapplication.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace keldo::toolkit {

namespace {
// One row per button flag: the built-in text key of its caption, the result it returns, and the
// role Qt places it by.
struct ButtonInfo
{
    TMsgDlgBtn button;
    const char* key;
    TModalResult result;
    QMessageBox::ButtonRole role;
};

// Row order is the order in which buttons appear (see buttonsInOrder). infoOf falls back to the
// third row, OK.
const ButtonInfo kButtons[] = {
    {mbYes, BuiltIn::Yes, mrYes, QMessageBox::YesRole},
    {mbNo, BuiltIn::No, mrNo, QMessageBox::NoRole},
    {mbOK, BuiltIn::OK, mrOk, QMessageBox::AcceptRole},
    {mbCancel, BuiltIn::Cancel, mrCancel, QMessageBox::RejectRole},
    {mbAbort, BuiltIn::AbortText, mrAbort, QMessageBox::RejectRole},
    {mbRetry, BuiltIn::Retry, mrRetry, QMessageBox::AcceptRole},
    {mbIgnore, BuiltIn::Ignore, mrIgnore, QMessageBox::AcceptRole},
    {mbAll, BuiltIn::All, mrAll, QMessageBox::YesRole},
    {mbNoToAll, BuiltIn::NoToAll, mrNoToAll, QMessageBox::NoRole},
    {mbYesToAll, BuiltIn::YesToAll, mrYesToAll, QMessageBox::YesRole},
    {mbHelp, BuiltIn::Help, mrNone, QMessageBox::HelpRole},
};

const ButtonInfo& infoOf(TMsgDlgBtn button)
{
    for (const auto& info : kButtons) {
        if (info.button == button)
            return info;
    }
    // A value that matches no row, such as a combination of flags, gets OK's caption and result.
    return kButtons[2];
}

// Null until setDialogService installs a service; dialogService then falls back to its own Qt
// service.
std::unique_ptr<DialogService>& installed()
{
    static std::unique_ptr<DialogService> service;
    return service;
}

QString applicationTitle()
{
    // Before the application object exists, the Qt application name serves as the title.
    return Application() ? Application()->Title() : QCoreApplication::applicationName();
}
} // namespace

QString messageTitle(TMsgDlgType type)
{
    switch (type) {
    case mtWarning:
        return builtInText(QLatin1String(BuiltIn::Warning));
    case mtError:
        return builtInText(QLatin1String(BuiltIn::Error));
    case mtInformation:
        return builtInText(QLatin1String(BuiltIn::Information));
    case mtConfirmation:
        return builtInText(QLatin1String(BuiltIn::Confirm));
    case mtCustom:
        break;
    }
    return QString();
}

QString buttonCaption(TMsgDlgBtn button)
{
    return builtInText(QLatin1String(infoOf(button).key));
}

TModalResult resultOf(TMsgDlgBtn button)
{
    return infoOf(button).result;
}

QList<TMsgDlgBtn> buttonsInOrder(TMsgDlgButtons buttons)
{
    QList<TMsgDlgBtn> list;
    // Walks the table rather than the bits, so the result follows table order: mbCancel | mbOK
    // gives [OK, Cancel].
    for (const auto& info : kButtons) {
        if (buttons & info.button)
            list << info.button;
    }
    return list;
}

TModalResult escapeResult(TMsgDlgButtons buttons)
{
    // The priority is fixed. With Yes|No|Cancel the escape answer is Cancel, and with Yes|No it is
    // No. With Abort|Retry|Ignore none of these match, so the first in order, Abort, is taken; an
    // empty set answers mrCancel.
    for (TMsgDlgBtn b : {mbCancel, mbNo, mbOK}) {
        if (buttons & b)
            return resultOf(b);
    }
    const auto list = buttonsInOrder(buttons);
    return list.isEmpty() ? mrCancel : resultOf(list.first());
}

TModalResult QtDialogService::message(const MessageRequest& request)
{
    // Indexed by TMsgDlgType, whose values run from 0 to 4 in this same order, so mtCustom shows
    // no icon.
    static const QMessageBox::Icon icons[] = {QMessageBox::Warning, QMessageBox::Critical,
                                              QMessageBox::Information, QMessageBox::Question,
                                              QMessageBox::NoIcon};
    const QString title = request.caption.isEmpty() ? messageTitle(request.type) : request.caption;
    QMessageBox box(icons[request.type], title, request.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    // An empty button set still shows OK, so the box can be answered.
    TMsgDlgButtons buttons = request.buttons ? request.buttons : TMsgDlgButtons(mbOK);
    QList<std::pair<QAbstractButton*, TModalResult>> map;
    for (TMsgDlgBtn b : buttonsInOrder(buttons)) {
        const ButtonInfo& info = infoOf(b);
        QPushButton* pb = box.addButton(buttonCaption(b), info.role);
        map.append({pb, info.result});
        // The first OK or Yes in order becomes the default button, and later ones do not replace
        // it.
        if ((b == mbOK || b == mbYes) && !box.defaultButton())
            box.setDefaultButton(pb);
        // The button whose result equals the escape answer becomes Qt's escape button, so Esc
        // picks the same result that escapeResult gives.
        if (info.result == escapeResult(buttons))
            box.setEscapeButton(pb);
    }
    box.exec();
    // The clicked button is looked up by pointer. When none was clicked, the escape answer is
    // returned.
    for (const auto& [button, result] : map) {
        if (button == box.clickedButton())
            return result;
    }
    return escapeResult(buttons);
}

std::optional<QString> QtDialogService::openFileName(const FileDialogRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.title, request.directory,
                       request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    // A cancelled dialog or an empty selection yields no value rather than an empty string.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QString> QtDialogService::saveFileName(const FileDialogRequest& request)
{
    QFileDialog dialog(QApplication::activeWindow(), request.title, request.directory,
                       request.filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().first();
}

bool QtDialogService::printDialog(QPrinter& printer, const PrintDialogRequest& request)
{
    // A non-empty PDF name selects the toolkit's own destination dialog; otherwise Qt's print
    // dialog is used.
    if (!request.pdfFileName.isEmpty()) {
        PrintDestinationDialog dialog(printer, request, QApplication::activeWindow());
        return dialog.exec() == QDialog::Accepted;
    }
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    // The page-range option is always set, to false when no range is wanted. The minimum and
    // maximum apply only when the option is on.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, request.pageRange);
    if (request.pageRange)
        dialog.setMinMax(request.minPage, request.maxPage);
    return dialog.exec() == QDialog::Accepted;
}

void QtDialogService::setClipboardText(const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
}

QString QtDialogService::clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

bool isPdfFileChoice(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

bool ChoosePrintDestination(QPrinter& printer, const PrintDialogRequest& request)
{
    PrintDialogRequest asked = request;
    for (;;) {
        if (!dialogService().printDialog(printer, asked))
            return false;
        // A printer destination, or a PDF file that does not exist yet, ends the loop with
        // success.
        if (!isPdfFileChoice(printer) || !QFileInfo::exists(printer.outputFileName()))
            return true;
        const QString question = QStringLiteral("O arquivo '%1' já existe. Deseja substituí-lo?")
                                     .arg(QDir::toNativeSeparators(printer.outputFileName()));
        // Only Yes accepts the existing file. No, or closing the box (whose escape answer is No),
        // asks again.
        if (MessageDlg(question, mtConfirmation, mbYes | mbNo) == mrYes)
            return true;
        // The rejected name is offered again. The printer is reset to native output with no file,
        // so the next pass sees no stale PDF choice unless the user picks it again.
        asked.pdfFileName = printer.outputFileName();
        printer.setOutputFileName(QString());
        printer.setOutputFormat(QPrinter::NativeFormat);
    }
}

DialogService& dialogService()
{
    static QtDialogService qtService;
    return installed() ? *installed() : qtService;
}

std::unique_ptr<DialogService> setDialogService(std::unique_ptr<DialogService> service)
{
    return std::exchange(installed(), std::move(service));
}

// The help context is accepted and ignored.
TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons, int)
{
    MessageRequest request;
    request.type = type;
    request.text = text;
    request.buttons = buttons;
    return dialogService().message(request);
}

void ShowMessage(const QString& text)
{
    MessageRequest request;
    request.type = mtCustom;
    // mtCustom has no title of its own, so the caption is set here.
    request.caption = applicationTitle();
    request.text = text;
    request.buttons = mbOK;
    dialogService().message(request);
}

int MessageBox(const QString& text, const QString& caption, unsigned flags)
{
    static const TMsgDlgButtons sets[] = {
        mbOK,         mbOK | mbCancel,    mbAbort | mbRetry | mbIgnore, mbYes | mbNo | mbCancel,
        mbYes | mbNo, mbRetry | mbCancel,
    };
    MessageRequest request;
    // The high nibble picks the icon type and the low nibble the button set. For example, MB_YESNO
    // | MB_ICONQUESTION = 0x24 gives mtConfirmation with Yes and No.
    switch (flags & 0xF0) {
    case MB_ICONERROR:
        request.type = mtError;
        break;
    case MB_ICONQUESTION:
        request.type = mtConfirmation;
        break;
    case MB_ICONWARNING:
        request.type = mtWarning;
        break;
    case MB_ICONINFORMATION:
        request.type = mtInformation;
        break;
    default:
        request.type = mtCustom;
        break;
    }
    const unsigned set = flags & 0xF;
    // Sets past MB_RETRYCANCEL fall back to a single OK button.
    request.buttons = set < std::size(sets) ? sets[set] : TMsgDlgButtons(mbOK);
    request.caption = caption.isEmpty() ? applicationTitle() : caption;
    request.text = text;
    // The dialog results coincide with the system's IDOK, IDCANCEL, ... values.
    return dialogService().message(request);
}

} // namespace keldo::toolkit
