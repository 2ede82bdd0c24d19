#pragma once
// Message boxes, file dialogs, the print dialog and the clipboard behind one service, so that tests
// can script them (testing/scripteddialogservice.h): answers given in advance, texts recorded.
// The default service shows Qt dialogs; the module's code calls the free functions below. Titles
// and button captions are the toolkit's built-in texts (builtintexts.h), so translators and the
// localizer reach them.

#include "toolkit/modalresult.h"

#include <QFlags>
#include <QString>

#include <memory>
#include <optional>

class QPrinter;

namespace keldo::toolkit {

enum TMsgDlgType
{
    mtWarning,
    mtError,
    mtInformation,
    mtConfirmation,
    mtCustom
};

enum TMsgDlgBtn
{
    mbYes = 0x1,
    mbNo = 0x2,
    mbOK = 0x4,
    mbCancel = 0x8,
    mbAbort = 0x10,
    mbRetry = 0x20,
    mbIgnore = 0x40,
    mbAll = 0x80,
    mbNoToAll = 0x100,
    mbYesToAll = 0x200,
    mbHelp = 0x400,
};
Q_DECLARE_FLAGS(TMsgDlgButtons, TMsgDlgBtn)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMsgDlgButtons)

struct MessageRequest
{
    TMsgDlgType type = mtInformation;
    QString caption; // empty: the type's title (Warning, Error, Information, Confirm)
    QString text;
    TMsgDlgButtons buttons = mbOK;
};

struct FileDialogRequest
{
    QString title;
    QString directory;
    QString fileName;
    QString filter; // Qt form: "PDF (*.pdf);;All files (*)"
    QString defaultSuffix;
};

struct PrintDialogRequest
{
    bool pageRange = false; // the user may choose a page range
    int minPage = 1;
    int maxPage = 9999;
    // Non-empty: "Arquivo PDF" is offered as a destination beside the installed printers (the
    // first one when there are none), with this file name to start from. Chosen, the printer
    // comes back with the PDF output format and the file name (isPdfFileChoice).
    QString pdfFileName;
};

// Whether the print dialog's choice on `printer` is the "Arquivo PDF" destination.
bool isPdfFileChoice(const QPrinter& printer);
// The print dialog of the installed service; when "Arquivo PDF" names a file that exists, asks
// whether to replace it, and on No shows the dialog again with that name.
bool ChoosePrintDestination(QPrinter& printer, const PrintDialogRequest& request);

// Title of a message box of a type, from the built-in texts (empty for mtCustom).
QString messageTitle(TMsgDlgType type);
QString buttonCaption(TMsgDlgBtn button);
TModalResult resultOf(TMsgDlgBtn button);
// The buttons of a set in the platform's order (Yes, No, OK, Cancel, Abort, Retry, ...).
QList<TMsgDlgBtn> buttonsInOrder(TMsgDlgButtons buttons);
// The answer of a box closed without choosing a button: Cancel, else No, else OK, else the
// first button.
TModalResult escapeResult(TMsgDlgButtons buttons);

class DialogService
{
public:
    virtual ~DialogService() = default;
    virtual TModalResult message(const MessageRequest& request) = 0;
    virtual std::optional<QString> openFileName(const FileDialogRequest& request) = 0;
    virtual std::optional<QString> saveFileName(const FileDialogRequest& request) = 0;
    // Runs the print dialog on `printer`; true when the user confirmed (the printer then holds
    // the choices, the page range included).
    virtual bool printDialog(QPrinter& printer, const PrintDialogRequest& request) = 0;
    virtual void setClipboardText(const QString& text) = 0;
    virtual QString clipboardText() = 0;
};

// The service with Qt's dialogs and the system clipboard.
class QtDialogService : public DialogService
{
public:
    TModalResult message(const MessageRequest& request) override;
    std::optional<QString> openFileName(const FileDialogRequest& request) override;
    std::optional<QString> saveFileName(const FileDialogRequest& request) override;
    bool printDialog(QPrinter& printer, const PrintDialogRequest& request) override;
    void setClipboardText(const QString& text) override;
    QString clipboardText() override;
};

// The installed service (the Qt one until another is installed).
DialogService& dialogService();
// Installs a service (null: back to the Qt one) and returns the one installed before (null when
// that was the Qt one).
std::unique_ptr<DialogService> setDialogService(std::unique_ptr<DialogService> service);

// The platform's message calls.
TModalResult MessageDlg(const QString& text, TMsgDlgType type, TMsgDlgButtons buttons,
                        int helpContext = 0);
// Text with one OK button, titled with the application object's title.
void ShowMessage(const QString& text);

enum : unsigned
{
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_ABORTRETRYIGNORE = 0x2,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_RETRYCANCEL = 0x5,
    MB_ICONERROR = 0x10,
    MB_ICONHAND = 0x10,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_ICONASTERISK = 0x40,
};
enum : int
{
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
};
// The system message box: button set and icon from `flags`; returns IDOK, IDYES, ...
int MessageBox(const QString& text, const QString& caption, unsigned flags);

} // namespace keldo::toolkit
