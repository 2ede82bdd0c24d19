// Language dispatcher, per-window translators and the localizer of built-in texts.

#include "toolkit_core/builtintexts.h"
#include "toolkit/dialogservice.h"
#include "toolkit/tform.h"
#include "toolkit/tapplication.h"
#include "toolkit_core/tcxlocalizer.h"
#include "toolkit_testing/scripteddialogservice.h"
#include "toolkit_core/tsilang.h"
#include "toolkit_core/tsilangdispatcher.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace keldo::toolkit;
using keldo::toolkit::testing::ScopedDialogService;

namespace {

// Tests how a TsiLangDispatcher pushes its active language number to each TsiLang attached to it,
// and how a TcxLocalizer loads sectioned key=value files into the shared table of built-in texts
// that MessageDlg reads. ToolbarForm is a window built in its design language, with a translator
// that holds three texts per control plus two built-in texts. Its texts() method reads back what
// the controls show, so each test can compare one list. A scripted dialog service records message
// boxes instead of showing them. cleanup resets the built-in table after every test, because
// translators and the localizer both write to it.
class ToolbarForm : public TForm
{
public:
    // The texts set here match the first entry of each triple below, so the window looks the same
    // whether it has no dispatcher or has been switched to language 1.
    ToolbarForm() : TForm(QStringLiteral("F_Print"))
    {
        SetCaption(QStringLiteral("Relatorio"));
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("B_Sair"));
        b->setText(QStringLiteral("&Sair"));
        b->setToolTip(QStringLiteral("Fechar a janela"));
        auto* label = new QLabel(QStringLiteral("Paginação"), this);
        label->setObjectName(QStringLiteral("Label2"));
        auto* action = new QAction(QStringLiteral("Imprime"), this);
        action->setObjectName(QStringLiteral("Imprime1"));
        siLang = new TsiLang(this, QStringLiteral("siLang_F_Print"));
        // An empty name addresses the window itself, so its caption switches. Each triple is
        // ordered by language number 1, 2, 3, as the rows of languageSwitch_data show.
        siLang->AddCaption(QString(), {"Relatorio", "Reporte", "Report"});
        siLang->AddCaption(QStringLiteral("B_Sair"), {"&Sair", "&Salir", "E&xit"});
        siLang->AddHint(QStringLiteral("B_Sair"),
                        {"Fechar a janela", "Cierre la ventana", "Close the window"});
        siLang->AddText(QStringLiteral("Label2"), {"Paginação", "Paginación", "Paging"});
        siLang->AddCaption(QStringLiteral("Imprime1"), {"Imprime", "Imprime", "Print"});
        // Built-in entries go to the shared table that message dialogs read, not to a control.
        // Only Warning and Yes are given, so No keeps its default "&No" in every language.
        siLang->AddBuiltIn(QString::fromLatin1(BuiltIn::Warning),
                           {"Warning", "Advertencia", "Warning"});
        siLang->AddBuiltIn(QString::fromLatin1(BuiltIn::Yes), {"&Yes", "&Sí", "&Yes"});
    }
    QStringList texts() const
    {
        // The order must match the rows of languageSwitch_data: title, button text, button
        // tooltip, label, action. findChild returns null for a wrong name, so a renamed control
        // crashes here instead of failing a compare.
        return {windowTitle(), findChild<QToolButton*>("B_Sair")->text(),
                findChild<QToolButton*>("B_Sair")->toolTip(), findChild<QLabel*>("Label2")->text(),
                findChild<QAction*>("Imprime1")->text()};
    }
    // Created with the form as its first constructor argument. The tests reach it through this
    // field to attach a dispatcher.
    TsiLang* siLang;
};

// Returns the full path inside the temporary directory, or an empty string if the file cannot be
// opened. The QFile closes when it goes out of scope, so the data is on disk before LoadFromFile
// reads it.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& content)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    f.write(content);
    return path;
}

} // namespace

class TestTranslation : public QObject
{
    Q_OBJECT
private slots:
    // One application object for the whole run, destroyed in cleanupTestCase after every form made
    // by MakeForm is gone.
    void initTestCase() { m_app = std::make_unique<TApplication>(QStringLiteral("Keldo")); }
    void cleanupTestCase() { m_app.reset(); }
    // Runs after every test and every data row, so texts applied by one row never reach what the
    // next row expects.
    void cleanup() { resetBuiltInTexts(); }

    void languageSwitch_data();
    void languageSwitch();
    void lateTranslatorTakesActiveLanguage();
    void destroyedWindowLeavesDispatcher();
    void localizerLoadsSelectsAndRestores();
    void localizerLanguageIndexHeldInBounds_data();
    void localizerLanguageIndexHeldInBounds();
    void localizerRejectsMalformedFile_data();
    void localizerRejectsMalformedFile();

private:
    std::unique_ptr<TApplication> m_app;
};

// Each row gives a language number, the five texts in texts() order, the captions of the Yes and
// No buttons, and the Warning dialog title expected after the switch.
void TestTranslation::languageSwitch_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("warningTitle");
    const QStringList pt{"Relatorio", "&Sair", "Fechar a janela", "Paginação", "Imprime"};
    QTest::newRow("1 Portuguese") << 1 << pt << QStringList{"&Yes", "&No"} << "Warning";
    QTest::newRow("2 Spanish") << 2
                               << QStringList{"Reporte", "&Salir", "Cierre la ventana",
                                              "Paginación", "Imprime"}
                               << QStringList{"&Sí", "&No"} << "Advertencia";
    QTest::newRow("3 English") << 3
                               << QStringList{"Report", "E&xit", "Close the window", "Paging",
                                              "Print"}
                               << QStringList{"&Yes", "&No"} << "Warning";
    // A number outside 1 to 3 passes on unchecked; the window shows its design language.
    QTest::newRow("7 outside") << 7 << pt << QStringList{"&Yes", "&No"} << "Warning";
    // Zero sits below the range and 7 above it, so both sides of 1 to 3 are covered. The
    // dispatcher still reports the number it was given.
    QTest::newRow("0 outside") << 0 << pt << QStringList{"&Yes", "&No"} << "Warning";
}

void TestTranslation::languageSwitch()
{
    QFETCH(int, language);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, buttons);
    QFETCH(QString, warningTitle);
    TsiLangDispatcher dispatcher(QStringLiteral("siLangDispatcher_Main"));
    // A new dispatcher starts at language 1.
    QCOMPARE(dispatcher.ActiveLanguage(), 1);
    auto form = MakeForm<ToolbarForm>();
    form->siLang->SetDispatcher(&dispatcher);
    // For every row except 3, the window shows English before the real switch. Their expected
    // texts therefore prove that the second call rewrote every control, including going back from
    // English to the design texts.
    dispatcher.SetActiveLanguage(3); // start from another language than the row's
    dispatcher.SetActiveLanguage(language);
    QCOMPARE(dispatcher.ActiveLanguage(), language);
    // The translator's Language repeats the dispatcher's number even when it is outside 1 to 3.
    QCOMPARE(form->siLang->Language(), language);
    QCOMPARE(form->texts(), texts);

    ScopedDialogService dialogs;
    // The scripted service answers Yes instead of showing a box, and records the box's title and
    // button captions.
    dialogs->queueAnswer(mrYes);
    // The captions come from the built-in table the translator updated. In row 2, Yes becomes
    // "&Sí" and the title "Advertencia", while No, which has no entry, stays "&No".
    MessageDlg(QStringLiteral("Continuar?"), mtWarning, mbYes | mbNo);
    QCOMPARE(dialogs->messages()[0].buttonCaptions, buttons);
    QCOMPARE(dialogs->messages()[0].title, warningTitle);
}

// A translator attached after the dispatcher has already switched must take language 2 at once,
// not wait for the next SetActiveLanguage.
void TestTranslation::lateTranslatorTakesActiveLanguage()
{
    TsiLangDispatcher dispatcher;
    dispatcher.SetActiveLanguage(2);
    auto form = MakeForm<ToolbarForm>();
    QCOMPARE(form->windowTitle(), QStringLiteral("Relatorio"));
    form->siLang->SetDispatcher(&dispatcher);
    QCOMPARE(form->windowTitle(), QStringLiteral("Reporte"));
    QCOMPARE(dispatcher.translatorCount(), 1);
}

// A window destroyed while attached must drop out of the dispatcher. Otherwise the later
// SetActiveLanguage would reach a deleted translator.
void TestTranslation::destroyedWindowLeavesDispatcher()
{
    TsiLangDispatcher dispatcher;
    auto first = MakeForm<ToolbarForm>();
    auto second = MakeForm<ToolbarForm>();
    first->siLang->SetDispatcher(&dispatcher);
    second->siLang->SetDispatcher(&dispatcher);
    first.reset();
    QCOMPARE(dispatcher.translatorCount(), 1);
    dispatcher.SetActiveLanguage(3);
    QCOMPARE(second->windowTitle(), QStringLiteral("Report"));
}

void TestTranslation::localizerLoadsSelectsAndRestores()
{
    QTemporaryDir dir;
    TcxLocalizer localizer(QStringLiteral("cxLocalizer"));
    // A missing file makes LoadFromFile return false without throwing, and the language list stays
    // empty; a malformed file throws instead.
    QVERIFY(!localizer.LoadFromFile(dir.filePath(QStringLiteral("traducaodevexpress.ini"))));
    QVERIFY(localizer.Languages().isEmpty());
    // The content has a leading comment line, a blank line, spaces around one "=" and a section
    // name with non-ASCII letters. The checks below show that each is accepted and that sections
    // come back in file order.
    const QString path =
        writeFile(dir, QStringLiteral("traducaodevexpress.ini"),
                  "\xEF\xBB\xBF; translations of the built-in texts\n"
                  "[English]\nSMsgDlgCancel=Cancel\n\n"
                  "[Portugu\xC3\xAAs (Brasil)]\nSMsgDlgCancel = Cancelar\nSMsgDlgYes=&Sim\n"
                  "SMsgDlgWarning=Aten\xC3\xA7\xC3\xA3o\n");
    QVERIFY(localizer.LoadFromFile(path));
    QCOMPARE(localizer.Languages(),
             (QStringList{QStringLiteral("English"), QStringLiteral("Português (Brasil)")}));
    // Index 1 picks the second section, but the built-in table does not change until
    // SetActive(true), so Cancel is still its default here.
    localizer.SetLanguageIndex(1);
    QCOMPARE(builtInText(QString::fromLatin1(BuiltIn::Cancel)), QStringLiteral("Cancel"));
    // Activating copies section 1's values into the built-in table. Keys the section lacks, such
    // as SMsgDlgNo, keep their current text.
    localizer.SetActive(true);

    ScopedDialogService dialogs;
    dialogs->queueAnswer(mrCancel);
    MessageDlg(QStringLiteral("Sair?"), mtWarning, mbYes | mbNo | mbCancel);
    const auto& m = dialogs->messages()[0];
    QCOMPARE(m.title, QStringLiteral("Atenção"));
    // "Cancelar" arrives without the spaces around its "=", so keys and values are trimmed. "&No"
    // has no entry in the section and stays at its default.
    QCOMPARE(m.buttonCaptions, (QStringList{"&Sim", "&No", "Cancelar"}));

    // A translator's texts and the localizer's meet in the same table: the last applied wins.
    setBuiltInText(QString::fromLatin1(BuiltIn::No), QStringLiteral("&Não"));
    // Turning the localizer off puts back Cancel and Yes as they were before activation. It leaves
    // No alone, which the localizer never wrote.
    localizer.SetActive(false);
    QCOMPARE(builtInText(QString::fromLatin1(BuiltIn::Cancel)), QStringLiteral("Cancel"));
    QCOMPARE(builtInText(QString::fromLatin1(BuiltIn::Yes)), QStringLiteral("&Yes"));
    QCOMPARE(builtInText(QString::fromLatin1(BuiltIn::No)), QStringLiteral("&Não"));
}

// Each row gives a requested index and the index held for a two-section file. Past the end is held
// at the last index, 1; below zero is held at 0.
void TestTranslation::localizerLanguageIndexHeldInBounds_data()
{
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("held");
    QTest::newRow("inside") << 1 << 1;
    QTest::newRow("past the end") << 5 << 1;
    QTest::newRow("negative") << -3 << 0;
}

void TestTranslation::localizerLanguageIndexHeldInBounds()
{
    QFETCH(int, requested);
    QFETCH(int, held);
    QTemporaryDir dir;
    TcxLocalizer localizer;
    // Before any file is loaded, the index is -1.
    QCOMPARE(localizer.LanguageIndex(), -1);
    QVERIFY(localizer.LoadFromFile(
        writeFile(dir, QStringLiteral("t.ini"), "[A]\nSMsgDlgOK=Oui\n[B]\nSMsgDlgOK=Si\n")));
    localizer.SetLanguageIndex(requested);
    QCOMPARE(localizer.LanguageIndex(), held);
    localizer.SetActive(true);
    // The held index decides which section's OK text is applied: 0 gives section A's "Oui", 1
    // gives section B's "Si".
    QCOMPARE(builtInText(QString::fromLatin1(BuiltIn::OK)), held == 0 ? "Oui" : "Si");
}

void TestTranslation::localizerRejectsMalformedFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("where");
    QTest::newRow("text before a section") << QByteArray("SMsgDlgOK=OK\n") << "line 1";
    QTest::newRow("line without =") << QByteArray("[A]\n\nSMsgDlgOK\n") << "line 3";
    QTest::newRow("unclosed section") << QByteArray("[A]\nSMsgDlgOK=x\n[B\n") << "line 3";
}

void TestTranslation::localizerRejectsMalformedFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, where);
    QTemporaryDir dir;
    TcxLocalizer localizer;
    // A good file is loaded first, so the test can check that a failed load leaves the earlier
    // languages in place.
    QVERIFY(localizer.LoadFromFile(writeFile(dir, QStringLiteral("good.ini"), "[Good]\nK=v\n")));
    const QString bad = writeFile(dir, QStringLiteral("bad.ini"), content);
    // A malformed file throws ELocalizerError instead of returning false. Reaching QFAIL means the
    // file was accepted.
    try {
        localizer.LoadFromFile(bad);
        QFAIL("a malformed file was accepted");
    } catch (const ELocalizerError& e) {
        const QString message = QString::fromUtf8(e.what());
        // The message must name both the file and the line; it is printed if the check fails.
        QVERIFY2(message.contains(where) && message.contains(QStringLiteral("bad.ini")),
                 qPrintable(message));
    }
    QCOMPARE(localizer.Languages(), QStringList{QStringLiteral("Good")}); // nothing changed
}

QTEST_MAIN(TestTranslation)
#include "tst_translation.moc"
