// Preview window: generation on the first focus of the page field, paging keys and buttons,
// going to a typed page, zoom choices, shortcuts from anywhere in the window, status and page
// notifications, printing through the dialog service, engine errors; finding a text with its
// marks and the page following, zoom by keys and wheel, saving to PDF and PNG pages and a save
// that fails. The window is shown
// modally through Execute and driven with real key events on the offscreen platform.

#include "dialogs/tnumedit.h"
#include "preview/u_preview.h"
#include "format/formatting.h"
#include "reporting/aliases.h"
#include "reporting/memorycursor.h"
#include "reportviewer/printerdevice.h"
#include "reportviewer/printing.h"
#include "reportviewer/pageview.h"
#include "reportviewer/viewer.h"
#include "toolkit/beep.h"
#include "toolkit/tapplication.h"
#include "toolkit_testing/scripteddialogservice.h"
#include "toolkit/tform.h"

#include <QAbstractScrollArea>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPrinter>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using namespace keldo::preview;
using namespace keldo::reporting;
using namespace keldo::reportviewer;
using keldo::toolkit::MakeForm;
using keldo::toolkit::TApplication;
using keldo::toolkit::testing::PrintAnswer;
using keldo::toolkit::testing::ScopedDialogService;

namespace {

// 150 numbered lines on tall narrow paper: three pages, each well taller than the viewer at
// page width.
struct SmallReport
{
    // field names the column of the "line" text. A name that is not in the data, such as
    // NO_SUCH_FIELD, makes generation fail. The 150 rows hold the number and "Linha n".
    explicit SmallReport(const char* field = "LINE")
        : data({"LINE", "TEXT"}), pipeline(QStringLiteral("main"))
    {
        for (int i = 1; i <= 150; ++i)
            data.appendRow({CellValue::fromInteger(i),
                            CellValue::fromText(QStringLiteral("Linha %1").arg(i))});
        // The report reads through the pipeline, and the pipeline reads the in-memory cursor.
        pipeline.setCursor(&data);
        PageSetup& ps = report.pageSetup();
        // Paper sizes are in millimetres; saveToFiles checks them through the PNG size.
        ps.paperWidth = 148;
        ps.paperHeight = 297;
        report.setDataPipeline(&pipeline);
        // Counts generations so tests can check the report is built only once. The lambda captures
        // this, so the object is used where it was built and never copied.
        report.BeforePrint = [this] { ++generations; };
        // The title is in the page header, so it appears on every page; findAcrossPages relies on
        // this.
        Band* header = report.createBand(BandKind::PageHeader, 8);
        auto* title = header->add<Label>(QStringLiteral("title"));
        title->setCaption(QStringLiteral("Relatório de teste"));
        title->setGeometry(0, 1, 100, 5);
        Band* detail = report.createBand(BandKind::Detail, 5);
        auto* line = detail->add<DBText>(QStringLiteral("line"));
        line->setDataPipeline(&pipeline);
        line->setDataField(QString::fromLatin1(field));
        line->setGeometry(0, 0.5, 20, 4);
        auto* text = detail->add<DBText>(QStringLiteral("text"));
        text->setDataPipeline(&pipeline);
        text->setDataField(QStringLiteral("TEXT"));
        text->setGeometry(25, 0.5, 80, 4);
    }

    MemoryCursor data;
    Pipeline pipeline;
    Report report;
    int generations = 0;
};

// Shows the window modally with `report` and runs `script` once it is active and the page
// field has the focus; closes the window afterwards if the script left it open. Returns false
// when the window never became ready.
template <class Script> bool showPreview(TF_Preview* form, Report* report, Script script)
{
    // Execute blocks in a modal loop, so the script is posted with a zero timer and runs inside
    // that loop. It runs only after the window is active and the page field has the focus, which
    // is when generation has happened.
    bool ready = false;
    QTimer::singleShot(0, form, [&] {
        ready = QTest::qWaitForWindowActive(form) &&
                QTest::qWaitFor([&] { return QApplication::focusWidget() == form->NumEdit1; });
        if (ready)
            script();
        // Closing here lets Execute return when the script did not close the window itself.
        if (form->isVisible())
            form->Close();
    });
    form->Execute(report);
    return ready;
}

struct Stroke
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// "PgDn", "C+End" (Ctrl), "CS+Home" (Ctrl+Shift), "Down", ...
Stroke parseStroke(const QString& token)
{
    // Maps token names to keys. An unknown name gives Qt::Key_unknown rather than an error.
    static const QHash<QString, Qt::Key> keys{
        {"PgDn", Qt::Key_PageDown}, {"PgUp", Qt::Key_PageUp}, {"Home", Qt::Key_Home},
        {"End", Qt::Key_End},       {"Up", Qt::Key_Up},       {"Down", Qt::Key_Down},
        {"Left", Qt::Key_Left},     {"Right", Qt::Key_Right}, {"Enter", Qt::Key_Return},
        {"Esc", Qt::Key_Escape},    {"Tab", Qt::Key_Tab},     {"G", Qt::Key_G},
        {"Z", Qt::Key_Z},           {"P", Qt::Key_P},         {"S", Qt::Key_S},
        {"F", Qt::Key_F},           {"F3", Qt::Key_F3},       {"Plus", Qt::Key_Plus},
        {"Minus", Qt::Key_Minus},   {"Equal", Qt::Key_Equal}};
    Qt::KeyboardModifiers modifiers;
    QString name = token;
    // Only a '+' after the first character splits off modifiers, and the split is at the first
    // '+'. "CS+Home" gives Ctrl+Shift with Home, and "C+Plus" gives Ctrl with Plus.
    if (const int plus = token.indexOf(QLatin1Char('+')); plus > 0) {
        const QString mods = token.left(plus);
        if (mods.contains(QLatin1Char('C')))
            modifiers |= Qt::ControlModifier;
        if (mods.contains(QLatin1Char('S')))
            modifiers |= Qt::ShiftModifier;
        if (mods.contains(QLatin1Char('A')))
            modifiers |= Qt::AltModifier;
        name = token.mid(plus + 1);
    }
    return {keys.value(name, Qt::Key_unknown), modifiers};
}

// Sends each stroke to the widget that has the focus; "b3".."b6" click the paging buttons.
void press(TF_Preview* form, const QString& strokes)
{
    // Each key goes to whatever widget has the focus at that moment, so earlier strokes decide
    // where later ones land. For buttons only token[1] is read, so "b5" clicks SpeedButton5 and
    // numbers are limited to one digit.
    for (const QString& token : strokes.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (token.startsWith(QLatin1Char('b'))) {
            auto* button = form->findChild<QToolButton*>(QStringLiteral("SpeedButton") + token[1]);
            QTest::mouseClick(button, Qt::LeftButton);
            continue;
        }
        const Stroke s = parseStroke(token);
        QTest::keyClick(QApplication::focusWidget(), s.key, s.modifiers);
    }
}

// The viewer's vertical scroll bar, used to check positions within a page.
QScrollBar* vbar(TF_Preview* form)
{
    return form->ppViewer1->scrollBox()->verticalScrollBar();
}

} // namespace

class TestPreview : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        keldo::format::formatSettings() = keldo::format::brazilianSettings();
        // Created once for all tests, before any form is made.
        m_app = std::make_unique<TApplication>(QStringLiteral("Keldo"));
        // The page field refuses Enter with a beep, as every numeric edit does.
        keldo::toolkit::setBeepHandler([this] { ++m_beeps; });
    }
    void cleanupTestCase()
    {
        // Cleared before the application goes, because the handler captures this.
        keldo::toolkit::setBeepHandler(nullptr);
        m_app.reset();
    }

    void designedWindow();
    void opensOnFirstPageAndGeneratesOnce();
    void pagingKeysAndButtons_data();
    void pagingKeysAndButtons();
    void goToTypedPage_data();
    void goToTypedPage();
    void zoomChoices_data();
    void zoomChoices();
    void shortcutsFromAnywhere_data();
    void shortcutsFromAnywhere();
    void printDialogThroughDialogService();
    void printWithoutPrinterKeepsWindowOpen();
    void generationErrorKeepsWindowOpen();
    void printToPdfFile_data();
    void printToPdfFile();
    void findAcrossPages_data();
    void findAcrossPages();
    void zoomByKeysAndWheel();
    void saveToFiles_data();
    void saveToFiles();

private:
    std::unique_ptr<TApplication> m_app;
    int m_beeps = 0;
};

// Checks the window as designed, without executing it: caption, maximized state, the page field
// first in tab order, the nine zoom choices with page width selected, and the popup menu with its
// shortcuts. Entries such as "N1==" are separators with no text or shortcut.
void TestPreview::designedWindow()
{
    auto form = MakeForm<TF_Preview>();
    QCOMPARE(form->Name(), QStringLiteral("F_Preview"));
    QCOMPARE(form->Caption(), QStringLiteral("Visualização"));
    QCOMPARE(form->WindowState(), keldo::toolkit::TWindowState::wsMaximized);
    QVERIFY(!form->KeyPreview());
    QCOMPARE(form->TabOrder().front().data(), static_cast<QWidget*>(form->NumEdit1));
    QCOMPARE(form->L_Status->text(), QStringLiteral("..."));
    QCOMPARE(form->NumEdit1->Decimals(), 0);
    QCOMPARE(form->NumEdit1->Alignment(), keldo::dialogs::taCenter);
    QCOMPARE(form->NumEdit1->Value(), 1.0);
    QCOMPARE(form->ppViewer1->zoomSetting(), Viewer::ZoomSetting::PageWidth);
    QStringList zoom;
    for (int i = 0; i < form->AdrockComboBox1->count(); ++i)
        zoom << form->AdrockComboBox1->itemText(i);
    QCOMPARE(zoom, (QStringList{"Largura da Página", "Página Inteira", "Tamanho Normal", "10%",
                                "25%", "50%", "75%", "100%", "150%"}));
    QStringList menu;
    for (QAction* a : form->PopupMenu1->actions())
        menu << a->objectName() + QLatin1Char('=') + a->text() + QLatin1Char('=') +
                    a->shortcut().toString();
    QCOMPARE(menu, (QStringList{"Imprime1=Imprime=Ctrl+P", "N1==",
                                "Irparapgina1=Ir para "
                                "página ...=Ctrl+G",
                                "Zoom1=Zoom=Ctrl+Z", "N3==", "Sair1=Sair=Esc",
                                "N4==", "Localizar1=Localizar ...=Ctrl+F",
                                "LocalizarProximo1=Localizar próxima=F3",
                                "LocalizarAnterior1=Localizar anterior=Shift+F3",
                                "Salvar1=Salvar ...=Ctrl+S", "AumentarZoom1=Aumentar zoom=Ctrl++",
                                "DiminuirZoom1=Diminuir zoom=Ctrl+-"}));
    // The additions come after the window's own controls, in tab order too.
    QCOMPARE(form->TabOrder().size(), size_t(3));
    QCOMPARE(form->TabOrder()[1].data(), static_cast<QWidget*>(form->AdrockComboBox1));
    QCOMPARE(form->TabOrder()[2].data(), static_cast<QWidget*>(form->edtLocalizar));
    // On the toolbar, the save button sits between Panel4 and Panel5, at actions 3 to 5.
    const QList<QAction*> bar = form->ToolBar1->actions();
    QCOMPARE(form->ToolBar1->widgetForAction(bar.at(3)), form->Panel4);
    QCOMPARE(form->ToolBar1->widgetForAction(bar.at(4)), form->B_Salvar);
    QCOMPARE(form->ToolBar1->widgetForAction(bar.at(5)), form->Panel5);
}

// By the time the script runs, focusing the page field has already generated the report once. The
// checks then show that moving the focus away and back, by Tab or by shortcuts, does not generate
// again, and that the next-page button updates the field and the status.
void TestPreview::opensOnFirstPageAndGeneratesOnce()
{
    ScopedDialogService dialogs;
    SmallReport r;
    auto form = MakeForm<TF_Preview>();
    QVERIFY(showPreview(form.get(), &r.report, [&] {
        QCOMPARE(r.generations, 1);
        QVERIFY(form->IsExecuted());
        QCOMPARE(form->ppViewer1->pageCount(), 3);
        QCOMPARE(form->ppViewer1->absolutePageNo(), 1);
        QCOMPARE(form->NumEdit1->Value(), 1.0);
        QCOMPARE(form->L_Status->text(), QStringLiteral("Página 1 de 3"));
        QCOMPARE(form->AdrockComboBox1->currentIndex(), 0);
        QCOMPARE(form->ppViewer1->zoomSetting(), Viewer::ZoomSetting::PageWidth);
        // Leaving the page field and coming back does not generate again.
        press(form.get(), "Tab");
        QCOMPARE(QApplication::focusWidget(), form->AdrockComboBox1);
        press(form.get(), "S+Tab");
        QCOMPARE(QApplication::focusWidget(), form->NumEdit1);
        press(form.get(), "C+Z C+G");
        QCOMPARE(QApplication::focusWidget(), form->NumEdit1);
        QCOMPARE(r.generations, 1);
        // Page and status notifications follow the viewer.
        press(form.get(), "b5");
        QCOMPARE(form->NumEdit1->Value(), 2.0);
        QCOMPARE(form->L_Status->text(), QStringLiteral("Página 2 de 3"));
    }));
    // The window is closed once showPreview returns, whether the script closed it or the helper
    // did.
    QVERIFY(!form->isVisible());
    QCOMPARE(int(dialogs->messages().size()), 0);
}

// Buttons: b3 first, b4 prior, b5 next, b6 last. Page Up at the top of page 1 is expected at its
// bottom. Page Down at the bottom of page 3 stays on page 3 and returns to its top.
void TestPreview::pagingKeysAndButtons_data()
{
    QTest::addColumn<QString>("strokes");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("position"); // top, bottom, step, 10steps, or mid (neither end)

    QTest::newRow("Down scrolls one increment") << "Down" << 1 << "step";
    QTest::newRow("Up after two Down") << "Down Down Up" << 1 << "step";
    QTest::newRow("Up at the top stays") << "Up" << 1 << "top";
    QTest::newRow("Page Down inside a page") << "PgDn" << 1 << "10steps";
    QTest::newRow("Page Down at the bottom: top of next page") << "End PgDn" << 2 << "top";
    QTest::newRow("Page Up inside a page") << "End PgUp" << 1 << "mid";
    QTest::newRow("Page Up at the top: bottom of previous page")
        << "End PgDn PgUp" << 1 << "bottom";
    QTest::newRow("Page Up at the top of the first page") << "PgUp" << 1 << "bottom";
    QTest::newRow("Page Down at the bottom of the last page") << "C+End End PgDn" << 3 << "top";
    QTest::newRow("Ctrl+End: last page") << "C+End" << 3 << "top";
    QTest::newRow("Ctrl+Home: first page") << "C+End C+Home" << 1 << "top";
    QTest::newRow("End alone scrolls to the bottom") << "End" << 1 << "bottom";
    QTest::newRow("Home alone scrolls to the top") << "End Home" << 1 << "top";
    QTest::newRow("Ctrl+Shift+Home only scrolls") << "C+End End CS+Home" << 3 << "top";
    QTest::newRow("Ctrl+Shift+End only scrolls") << "CS+End" << 1 << "bottom";
    QTest::newRow("Shift+End only scrolls") << "S+End" << 1 << "bottom";
    QTest::newRow("next and last buttons") << "b5 b6 b5" << 3 << "top";
    QTest::newRow("prior and first buttons") << "b6 b4 b4 b4 b3" << 1 << "top";
    QTest::newRow("prior button on the first page") << "b4" << 1 << "top";
}

// After every stroke or button click the focus must be back in the page field, and the field and
// status must show the viewer's page.
void TestPreview::pagingKeysAndButtons()
{
    QFETCH(QString, strokes);
    QFETCH(int, page);
    QFETCH(QString, position);
    SmallReport r;
    auto form = MakeForm<TF_Preview>();
    QVERIFY(showPreview(form.get(), &r.report, [&] {
        QScrollBar* v = vbar(form.get());
        // The page must be taller than the viewer for scrolling inside it to mean anything.
        QVERIFY2(v->maximum() > 10 * v->singleStep(),
                 qPrintable(QStringLiteral("max %1 step %2 view %3x%4 window %5x%6")
                                .arg(v->maximum())
                                .arg(v->singleStep())
                                .arg(form->ppViewer1->scrollBox()->viewport()->width())
                                .arg(form->ppViewer1->scrollBox()->viewport()->height())
                                .arg(form->width())
                                .arg(form->height())));
        press(form.get(), strokes);
        QCOMPARE(QApplication::focusWidget(), form->NumEdit1);
        QCOMPARE(form->ppViewer1->absolutePageNo(), page);
        QCOMPARE(form->NumEdit1->Value(), double(page));
        QCOMPARE(form->L_Status->text(), QStringLiteral("Página %1 de 3").arg(page));
        // A Page Up from the bottom is expected ten single steps above the maximum, the same
        // distance a Page Down covers from the top.
        if (position == QLatin1String("top"))
            QCOMPARE(v->value(), 0);
        else if (position == QLatin1String("bottom"))
            QCOMPARE(v->value(), v->maximum());
        else if (position == QLatin1String("step"))
            QCOMPARE(v->value(), v->singleStep());
        else if (position == QLatin1String("10steps"))
            QCOMPARE(v->value(), 10 * v->singleStep());
        else
            QCOMPARE(v->value(), v->maximum() - 10 * v->singleStep());
    }));
    // No stroke or click causes another generation.
    QCOMPARE(r.generations, 1);
}

// The page reached is clamped to the report: 99 goes to page 3, while 0 and -2 go to page 1.
// Leaving the field by Tab or Ctrl+Z goes to the page as Enter does, but moves the focus.
void TestPreview::goToTypedPage_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("leave");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("focus");

    QTest::newRow("Enter goes, focus stays") << "2"
                                             << "Enter" << 2 << "NumEdit1";
    QTest::newRow("leaving the field goes") << "3"
                                            << "Tab" << 3 << "AdrockComboBox1";
    QTest::newRow("Ctrl+Z leaves the field") << "2"
                                             << "C+Z" << 2 << "AdrockComboBox1";
    QTest::newRow("beyond the last page") << "99"
                                          << "Enter" << 3 << "NumEdit1";
    QTest::newRow("page 0") << "0"
                            << "Enter" << 1 << "NumEdit1";
    QTest::newRow("negative page") << "-2"
                                   << "Enter" << 1 << "NumEdit1";
}

void TestPreview::goToTypedPage()
{
    QFETCH(QString, typed);
    QFETCH(QString, leave);
    QFETCH(int, page);
    QFETCH(QString, focus);
    ScopedDialogService dialogs;
    SmallReport r;
    auto form = MakeForm<TF_Preview>();
    QVERIFY(showPreview(form.get(), &r.report, [&] {
        // Start away from page 1 for the low cases, so that going there is a change.
        if (page == 1)
            press(form.get(), "C+End");
        // The field's text is selected when it has the focus, so typing replaces the current
        // number instead of appending to it.
        QVERIFY(form->NumEdit1->hasSelectedText());
        QTest::keyClicks(form->NumEdit1, typed);
        press(form.get(), leave);
        QCOMPARE(form->ppViewer1->absolutePageNo(), page);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        // The page reached shows in the field once the viewer reports the change.
        QCOMPARE(form->NumEdit1->Value(), double(page));
    }));
    QCOMPARE(int(dialogs->messages().size()), 0);
    QCOMPARE(r.generations, 1);
}

// The index is the item in the zoom list. Item 2, "Tamanho Normal", is 100%, and percent 0 marks
// the fitted settings.
void TestPreview::zoomChoices_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("percent"); // 0: fitted

    using Z = Viewer::ZoomSetting;
    QTest::newRow("page width again") << 0 << int(Z::PageWidth) << 0;
    QTest::newRow("whole page") << 1 << int(Z::WholePage) << 0;
    QTest::newRow("normal size") << 2 << int(Z::Percentage) << 100;
    QTest::newRow("10%") << 3 << int(Z::Percentage) << 10;
    QTest::newRow("50%") << 5 << int(Z::Percentage) << 50;
    QTest::newRow("150%") << 8 << int(Z::Percentage) << 150;
}

// b5 moves to page 2 first, so the test can also show that changing the zoom keeps the page.
void TestPreview::zoomChoices()
{
    QFETCH(int, index);
    QFETCH(int, setting);
    QFETCH(int, percent);
    SmallReport r;
    auto form = MakeForm<TF_Preview>();
    QVERIFY(showPreview(form.get(), &r.report, [&] {
        press(form.get(), "b5");
        // Each choice in the list applies it and hands the focus back to the page field.
        const QString steps = index == 0 ? QStringLiteral("C+Z Down C+Z Up")
                                         : QStringLiteral("C+Z Down ").repeated(index);
        press(form.get(), steps);
        QCOMPARE(form->AdrockComboBox1->currentIndex(), index);
        QCOMPARE(QApplication::focusWidget(), form->NumEdit1);
        QCOMPARE(int(form->ppViewer1->zoomSetting()), setting);
        QScrollBar* v = vbar(form.get());
        // Whole page must leave nothing to scroll vertically, and page width nothing to scroll
        // horizontally.
        if (percent > 0)
            QCOMPARE(form->ppViewer1->zoomPercentage(), percent);
        else if (setting == int(Viewer::ZoomSetting::WholePage))
            QCOMPARE(v->maximum(), 0); // the whole page is in view
        else
            QCOMPARE(form->ppViewer1->scrollBox()->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(form->ppViewer1->absolutePageNo(), 2);
        // Horizontal scrolling keys move only when the page is wider than the viewer.
        QScrollBar* h = form->ppViewer1->scrollBox()->horizontalScrollBar();
        press(form.get(), "Right Right Left");
        // Two steps right are capped at the maximum, then one step left, never below 0. With
        // maximum 0 the result is 0; with maximum 30 and step 20 it is min(30, 40) - 20 = 10.
        QCOMPARE(h->value(),
                 std::max(0, std::min(h->maximum(), 2 * h->singleStep()) - h->singleStep()));
    }));
    QCOMPARE(r.generations, 1);
}

void TestPreview::shortcutsFromAnywhere_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("strokes");
    QTest::addColumn<QString>("outcome");

    // Four shortcuts from each of three focus places make twelve rows; four rows for buttons, an
    // accelerator and a menu item follow. "viewer" means the viewer's scroll box.
    const QStringList places{"NumEdit1", "AdrockComboBox1", "viewer"};
    for (const QString& place : places) {
        const QByteArray at = " in " + place.toLatin1();
        QTest::newRow("Esc closes" + at) << place << "Esc"
                                         << "closed";
        QTest::newRow("Ctrl+G goes to the page field" + at) << place << "C+G"
                                                            << "focus NumEdit1";
        QTest::newRow("Ctrl+Z goes to the zoom list" + at) << place << "C+Z"
                                                           << "focus AdrockComboBox1";
        QTest::newRow("Ctrl+P prints" + at) << place << "C+P"
                                            << "printed";
    }
    QTest::newRow("Alt+S clicks Sair") << "NumEdit1"
                                       << "A+S"
                                       << "closed";
    QTest::newRow("B_Sair closes") << "NumEdit1"
                                   << "B_Sair"
                                   << "closed";
    QTest::newRow("menu item Sair closes") << "AdrockComboBox1"
                                           << "Sair1"
                                           << "closed";
    QTest::newRow("B_Imprime prints") << "viewer"
                                      << "B_Imprime"
                                      << "printed";
}

void TestPreview::shortcutsFromAnywhere()
{
    QFETCH(QString, focus);
    QFETCH(QString, strokes);
    QFETCH(QString, outcome);
    ScopedDialogService dialogs;
    // The print dialog is answered as cancelled, so the print shortcut and button show the dialog
    // and print nothing.
    dialogs->queuePrint(PrintAnswer{false});
    SmallReport r;
    auto form = MakeForm<TF_Preview>();
    bool closedByScript = false;
    QVERIFY(showPreview(form.get(), &r.report, [&] {
        QWidget* target = focus == QLatin1String("viewer") ? form->ppViewer1->scrollBox()
                                                           : form->findChild<QWidget*>(focus);
        form->FocusControl(target);
        QCOMPARE(QApplication::focusWidget(), target);
        if (strokes == QLatin1String("B_Sair") || strokes == QLatin1String("B_Imprime"))
            QTest::mouseClick(form->findChild<QToolButton*>(strokes), Qt::LeftButton);
        else if (strokes == QLatin1String("Sair1"))
            form->Sair1->trigger();
        else
            press(form.get(), strokes);
        // A button's accelerator clicks it after a short delay, as a click with the mouse.
        closedByScript =
            QTest::qWaitFor([&] { return form->ModalResult() != keldo::toolkit::mrNone; },
                            outcome == QLatin1String("closed") ? 2000 : 200);
        if (outcome.startsWith(QLatin1String("focus ")))
            QCOMPARE(QApplication::focusWidget()->objectName(), outcome.mid(6));
    }));
    QCOMPARE(closedByScript, outcome == QLatin1String("closed"));
    // Printing must ask the dialog exactly once, with a PDF file name offered, and show no
    // message.
    if (outcome == QLatin1String("printed")) {
        // The dialog is asked for, with or without a printer: it offers a PDF file too.
        QCOMPARE(int(dialogs->printRequests().size()), 1);
        QVERIFY(!dialogs->printRequests().front().pdfFileName.isEmpty());
        QCOMPARE(int(dialogs->messages().size()), 0);
    } else {
        QCOMPARE(int(dialogs->messages().size()), 0);
        QCOMPARE(int(dialogs->printRequests().size()), 0);
    }
    QCOMPARE(r.generations, 1);
}

// Calls the print hook with a real QPrinter. The queued answer, pages 2 to 3, must reach the
// printer, and the request must offer the range 1 to 3 of the generated pages.
void TestPreview::printDialogThroughDialogService()
{
    ScopedDialogService dialogs;
    dialogs->queuePrint(PrintAnswer{true, 2, 3});
    SmallReport r;
    auto form = MakeForm<TF_Preview>();
    QVERIFY(showPreview(form.get(), &r.report, [&] {
        // The hook the viewer's printing runs once a printer is there.
        QPrinter printer;
        QVERIFY(keldo::reportviewer::runPrintDialog(r.report, printer, 0));
        QCOMPARE(printer.fromPage(), 2);
        QCOMPARE(printer.toPage(), 3);
    }));
    QCOMPARE(int(dialogs->printRequests().size()), 1);
    const auto& request = dialogs->printRequests().front();
    QVERIFY(request.pageRange);
    QCOMPARE(request.minPage, 1);
    QCOMPARE(request.maxPage, 3);
    if (!PrinterDevice::printerInstalled())
        QSKIP("no printer installed: printing from the window is covered up to the error");
    // Only with a printer is the window reopened on the same form and printed from with Ctrl+P.
    // This checks that a second request still offers 3 pages.
    dialogs->queuePrint(PrintAnswer{false});
    QVERIFY(showPreview(form.get(), &r.report, [&] { press(form.get(), "C+P"); }));
    QCOMPARE(int(dialogs->printRequests().size()), 2);
    QCOMPARE(dialogs->printRequests().back().maxPage, 3);
}

void TestPreview::printWithoutPrinterKeepsWindowOpen()
{
    if (PrinterDevice::printerInstalled())
        QSKIP("this machine has a printer");
    ScopedDialogService dialogs;
    SmallReport r;
    auto form = MakeForm<TF_Preview>();
    QVERIFY(showPreview(form.get(), &r.report, [&] {
        // The dialog offers the PDF file; cancelled, nothing is printed and nothing said.
        press(form.get(), "b6 C+P");
        QVERIFY(form->isVisible());
        QCOMPARE(int(dialogs->printRequests().size()), 1);
        QVERIFY(dialogs->texts().isEmpty());
        // The window goes on working.
        press(form.get(), "C+Home");
        QCOMPARE(form->ppViewer1->absolutePageNo(), 1);
    }));
    QCOMPARE(r.generations, 1);
    // Where no dialog is shown, a missing printer is still an error.
    r.report.setShowPrintDialog(false);
    QVERIFY_THROWS_EXCEPTION(ReportError, printReport(r.report));
}

void TestPreview::printToPdfFile_data()
{
    // The print dialog's answer: "Arquivo PDF" with a page range (0: all pages); when the file
    // exists, the answer to the replace question, then the dialog again.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("exists");
    QTest::addColumn<int>("replace"); // mrYes, mrNo (then a second file is chosen)
    QTest::addColumn<int>("pages");
    // From and to of 0 print all 3 pages, while 2 to 3 prints 2.
    QTest::newRow("all pages") << 0 << 0 << false << 0 << 3;
    QTest::newRow("pages 2 to 3") << 2 << 3 << false << 0 << 2;
    QTest::newRow("existing file replaced") << 0 << 0 << true << int(keldo::toolkit::mrYes) << 3;
    QTest::newRow("existing file kept, another chosen")
        << 0 << 0 << true << int(keldo::toolkit::mrNo) << 3;
}

void TestPreview::printToPdfFile()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, exists);
    QFETCH(int, replace);
    QFETCH(int, pages);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString first = dir.filePath(QStringLiteral("r.pdf"));
    const QString second = dir.filePath(QStringLiteral("s.pdf"));
    // The old file holds "old", so the test can tell whether it was overwritten.
    if (exists) {
        QFile old(first);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    ScopedDialogService dialogs;
    // The order of the queue follows the window's questions: the print dialog first, then the
    // replace question, then the second print dialog if the answer was No.
    dialogs->queuePrint(PrintAnswer{true, from, to, first});
    if (exists) {
        dialogs->queueAnswer(replace);
        if (replace == keldo::toolkit::mrNo)
            dialogs->queuePrint(PrintAnswer{true, from, to, second});
    }
    SmallReport r;
    auto form = MakeForm<TF_Preview>();
    QByteArray saved;
    QVERIFY(showPreview(form.get(), &r.report, [&] {
        press(form.get(), "C+P");
        // What "Salvar" writes for the whole report, to compare with.
        form->SaveTo(dir.filePath(QStringLiteral("saved.pdf")));
    }));
    // Answering No means the second file is the one written.
    const QString written = replace == keldo::toolkit::mrNo ? second : first;
    QFile pdf(written);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    QVERIFY(bytes.startsWith("%PDF-"));
    // The marker is counted once per page object, so the count is the number of pages written.
    QCOMPARE(bytes.count("/Type /Page /Parent"), pages);
    const auto& request = dialogs->printRequests().front();
    // The dialog first suggests a file named Report.pdf.
    QVERIFY(request.pdfFileName.endsWith(QLatin1String("/Report.pdf")));
    QCOMPARE(request.maxPage, 3);
    if (exists) {
        // The replace question is asked once and names the first file with native separators.
        QCOMPARE(dialogs->texts(),
                 QStringList{QStringLiteral("O arquivo '%1' já existe. Deseja substituí-lo?")
                                 .arg(QDir::toNativeSeparators(first))});
        // Kept: the old file is as it was, and the dialog came back on its name.
        if (replace == keldo::toolkit::mrNo) {
            QFile old(first);
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), QByteArray("old"));
            QCOMPARE(dialogs->printRequests().back().pdfFileName, first);
        }
    } else {
        QVERIFY(dialogs->texts().isEmpty());
    }
    // The whole report from the print dialog is the file "Salvar" writes.
    if (pages == 3) {
        QFile other(dir.filePath(QStringLiteral("saved.pdf")));
        QVERIFY(other.open(QIODevice::ReadOnly));
        QCOMPARE(other.readAll(), bytes);
    }
}

// The missing field makes generation fail. The window stays open and unexecuted, shows one message
// naming the field, and has no pages.
void TestPreview::generationErrorKeepsWindowOpen()
{
    ScopedDialogService dialogs;
    SmallReport r("NO_SUCH_FIELD");
    auto form = MakeForm<TF_Preview>();
    QVERIFY(showPreview(form.get(), &r.report, [&] {
        QVERIFY(form->isVisible());
        QVERIFY(!form->IsExecuted());
        QCOMPARE(int(dialogs->messages().size()), 1);
        QVERIFY2(dialogs->texts().front().contains(QLatin1String("NO_SUCH_FIELD")),
                 qPrintable(dialogs->texts().front()));
        QCOMPARE(form->ppViewer1->pageCount(), 0);
        // Paging keys on an empty viewer do nothing harmful; Esc still closes.
        press(form.get(), "PgDn C+End Enter");
        QCOMPARE(form->ppViewer1->pageCount(), 0);
        press(form.get(), "Esc");
        QCOMPARE(form->ModalResult(), keldo::toolkit::mrCancel);
    }));
}

void TestPreview::findAcrossPages_data()
{
    // Typed into the find field after Ctrl+F, then F3 / Shift+F3 ("S+F3") strokes; `pages` is
    // the page shown after the typing and after each stroke, `marks` the matches marked on the
    // last page shown.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("strokes");
    QTest::addColumn<QList<int>>("pages");
    QTest::addColumn<int>("marks");
    // "Relatório de teste" is on every page, so the matches go 1, 2, 3, wrap to 1, and Shift+F3
    // wraps back to 3.
    QTest::newRow("accents and case ignored, every page")
        << "RELATORIO DE"
        << "F3 F3 F3 S+F3" << QList<int>{1, 2, 3, 1, 3} << 1;
    QTest::newRow("the page follows the next match") << "linha 14"
                                                     << "F3 F3" << QList<int>{1, 3, 3} << 10;
    QTest::newRow("back across the start") << "linha 14"
                                           << "S+F3" << QList<int>{1, 3} << 10;
    QTest::newRow("Enter finds the next one") << "linha 14"
                                              << "Enter" << QList<int>{1, 3} << 10;
    QTest::newRow("not found") << "linha 151"
                               << "F3" << QList<int>{1, 1} << 0;
}

void TestPreview::findAcrossPages()
{
    QFETCH(QString, text);
    QFETCH(QString, strokes);
    QFETCH(QList<int>, pages);
    QFETCH(int, marks);
    ScopedDialogService dialogs;
    SmallReport r;
    auto form = MakeForm<TF_Preview>();
    QList<int> shown;
    int marked = -1;
    QString status;
    QRgb markColour = 0, outside = 0;
    QVERIFY(showPreview(form.get(), &r.report, [&] {
        press(form.get(), "C+F");
        QCOMPARE(QApplication::focusWidget(), form->edtLocalizar);
        QTest::keyClicks(form->edtLocalizar, text);
        // The first entry is the page shown after typing alone, before any stroke.
        shown << form->ppViewer1->absolutePageNo();
        for (const QString& token : strokes.split(QLatin1Char(' '))) {
            if (token == QLatin1String("S+F3"))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3, Qt::ShiftModifier);
            else
                press(form.get(), token);
            shown << form->ppViewer1->absolutePageNo();
        }
        marked = int(form->ppViewer1->pageMatches().size());
        status = form->L_Status->text();
        // Scans the centre row of the focused match's box in a grab of the viewport, keeping the
        // reddest pixel, and takes one pixel 4 px left of the box as the paper beside it.
        if (marked > 0) {
            // The match in focus is painted over the page.
            auto* view = static_cast<PageView*>(form->ppViewer1->scrollBox());
            const TextMatch& m = form->ppViewer1->currentMatch();
            const QRect at = view->viewportRect(m.box);
            const QImage painted = view->viewport()->grab().toImage();
            for (int x = at.left(); x <= at.right(); ++x) {
                const QRgb c = painted.pixel(x, at.center().y());
                if (qRed(c) > qRed(markColour))
                    markColour = c;
            }
            outside = painted.pixel(at.left() - 4, at.center().y());
        }
    }));
    QCOMPARE(shown, pages);
    QCOMPARE(marked, marks);
    QVERIFY(dialogs->messages().empty());
    if (marks == 0) {
        QCOMPARE(status, QStringLiteral("Texto não encontrado: ") + text);
        return;
    }
    // Orange where the focused match lies (white paper multiplied by the marker), white beside.
    QVERIFY2(qRed(markColour) > 200 && qBlue(markColour) < 120,
             qPrintable(QColor(markColour).name()));
    QCOMPARE(QColor(outside), QColor(Qt::white));
}

// Starting from 100%, Ctrl+Plus and Ctrl+Equal each add 25%, giving 125 and 150, and three
// Ctrl+Minus give 75. The wheel without Ctrl keeps 75 but scrolls. With Ctrl, +120 gives 100 and
// -240, two notches, gives 50.
void TestPreview::zoomByKeysAndWheel()
{
    ScopedDialogService dialogs;
    SmallReport r;
    auto form = MakeForm<TF_Preview>();
    QList<int> percents;
    QVERIFY(showPreview(form.get(), &r.report, [&] {
        Viewer* viewer = form->ppViewer1;
        viewer->setZoomPercentage(100);
        press(form.get(), "C+Plus");
        percents << viewer->zoomPercentage();
        press(form.get(), "C+Equal");
        percents << viewer->zoomPercentage();
        press(form.get(), "C+Minus C+Minus C+Minus");
        percents << viewer->zoomPercentage();
        QWidget* port = viewer->scrollBox()->viewport();
        auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
            const QPointF at(port->width() / 2.0, port->height() / 2.0);
            // The event is placed at the centre of the viewport with a vertical angle delta and
            // sent straight to the viewport.
            QWheelEvent event(at, port->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                              modifiers, Qt::NoScrollPhase, false);
            QApplication::sendEvent(port, &event);
        };
        // Without Ctrl the wheel scrolls.
        const int scrolled = vbar(form.get())->value();
        wheel(-120, Qt::NoModifier);
        percents << viewer->zoomPercentage();
        QVERIFY(vbar(form.get())->value() > scrolled);
        wheel(120, Qt::ControlModifier);
        percents << viewer->zoomPercentage();
        wheel(-240, Qt::ControlModifier);
        percents << viewer->zoomPercentage();
    }));
    QCOMPARE(percents, (QList<int>{125, 150, 75, 75, 100, 50}));
}

void TestPreview::saveToFiles_data()
{
    QTest::addColumn<QString>("name"); // in a fresh folder; "missing/" puts it in none
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("error"); // the start of the message; empty: none
    QTest::newRow("PDF") << "r.pdf" << QStringList{"r.pdf"} << "";
    // PNG saving writes one file per page, numbered with three digits after the chosen name.
    QTest::newRow("PNG pages") << "r.png" << QStringList{"r-001.png", "r-002.png", "r-003.png"}
                               << "";
    QTest::newRow("folder missing")
        << "missing/r.pdf" << QStringList{} << "Não foi possível salvar o relatório em";
    // An .xlsx target, a missing folder and an unknown extension must each fail with a message and
    // leave no file.
    QTest::newRow("rows of a report without a query")
        << "r.xlsx" << QStringList{} << "Não foi possível salvar o relatório em";
    QTest::newRow("unknown form") << "r.txt" << QStringList{}
                                  << "Não foi possível salvar o relatório em";
}

void TestPreview::saveToFiles()
{
    QFETCH(QString, name);
    QFETCH(QStringList, files);
    QFETCH(QString, error);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ScopedDialogService dialogs;
    // The file dialog answer is a full path in a fresh folder, so the folder's listing shows
    // exactly what the save wrote.
    dialogs->queueFileName(dir.filePath(name));
    SmallReport r;
    auto form = MakeForm<TF_Preview>();
    QVERIFY(showPreview(form.get(), &r.report, [&] { press(form.get(), "C+S"); }));
    QCOMPARE(int(dialogs->fileRequests().size()), 1);
    const auto& request = dialogs->fileRequests().front();
    // The save dialog suggests Report.pdf, and its filter offers PNG and XLSX too.
    QVERIFY(request.fileName.endsWith(QLatin1String("/Report.pdf")));
    QVERIFY(request.filter.contains(QLatin1String("*.png")));
    QVERIFY(request.filter.contains(QLatin1String("*.xlsx")));
    // Only the files asked for are there: no temporary file is left beside them.
    const QStringList present = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    QCOMPARE(present, files);
    if (error.isEmpty()) {
        QVERIFY2(dialogs->messages().empty(), qPrintable(dialogs->texts().join('|')));
    } else {
        QCOMPARE(int(dialogs->messages().size()), 1);
        QVERIFY2(dialogs->texts().front().startsWith(error), qPrintable(dialogs->texts().front()));
        // A failed save is reported as an error message.
        QCOMPARE(dialogs->messages().front().request.type, keldo::toolkit::mtError);
        return;
    }
    if (name.endsWith(QLatin1String(".pdf"))) {
        QFile pdf(dir.filePath(name));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray bytes = pdf.readAll();
        QVERIFY(bytes.startsWith("%PDF-"));
        QCOMPARE(bytes.count("/Type /Page /Parent"), 3);
    } else {
        for (const QString& file : files) {
            // 148 / 25.4 × 150 ≈ 874.0 and 297 / 25.4 × 150 ≈ 1753.9, rounded to 874 × 1754.
            const QImage page(dir.filePath(file));
            // 148 x 297 mm at 150 dots per inch.
            QCOMPARE(page.size(), QSize(874, 1754));
        }
    }
}

// Builds main with a full widget application, since the window is shown on screen.
QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
