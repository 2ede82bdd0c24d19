#pragma once
// TF_Erro (unit U_Erro): the module's error window and its translation of errors. Translate is
// the application object's handler of unhandled errors (installed by DBSync): it asks the
// database function keldo.pkg_erro.mensagem_erro for the text to show and shows it in this small
// borderless window, keeping the raw message for "Copiar informações técnicas". An error of the
// online accounting (marker "CTB_ONLINE") is not shown: the inconsistencies are recorded, listed
// in TF_ProcessarContabilizacaoInconsistencia and cleared.
//
// One instance, F_Erro, created at load and owned by the application object, freed by LibExit.
// Translate raises nothing: when one of its own statements fails (the connection is gone, a
// function is missing), the window shows the raw message and the second error is added to the
// technical text. An error raised while the window is shown goes, by the application object's
// rule, to the default error box, never to a second showing.

#include "toolkit/tform.h"

#include <exception>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QToolButton;

namespace keldo::windows {

class TF_Erro : public toolkit::TForm
{
    Q_OBJECT
public:
    TF_Erro();
    ~TF_Erro() override;

    void Translate(QObject* Sender, const std::exception& E);
    void SpeedButton1Click(QObject* Sender);
    void Copiarinformaestcnicas1Click(QObject* Sender);

    // The raw message of the last error shown; an accounting error leaves it as it was.
    QString sMensagemTecnica;

    // Components, named as in the window.
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Copiarinformaestcnicas1 = nullptr;
    QAction* Fechar1 = nullptr;

    // The text of Memo1 with its lines separated by CR LF.
    QString MemoText() const;

private:
    void buildWindow();
    void translateOrdinary(const QString& message);
    void translateAccounting(const QString& message);
    // Shows the raw message when the translation itself failed; the second error is kept in
    // the technical text.
    void showUntranslated(const QString& message, const QString& failure);
    void setMemoText(const QString& text);
};

// The module-wide instance; created at load, emptied by LibExit before it is freed.
extern TF_Erro* F_Erro;

} // namespace keldo::windows
