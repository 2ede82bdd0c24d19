// Window base: focus and exit checks, the guarded action, keys, popup shortcuts, modal result,
// deferred release. Driven with real key and mouse events on the offscreen platform.

#include "toolkit/dialogservice.h"
#include "toolkit/tform.h"
#include "toolkit_core/exceptions.h"
#include "toolkit/tapplication.h"
#include "toolkit_testing/scripteddialogservice.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace keldo::toolkit;
using keldo::toolkit::testing::ScopedDialogService;

namespace {

// A filter-like window: three single-line fields, a memo, a focusable button and a tool-bar
// button that does not take the focus. The first field refuses to be left while it holds "bad".
class FieldsForm : public TForm
{
public:
    // The window is built entirely in the constructor. The tab order runs through the three edits,
    // the memo and the button. The tool button is left out of that order because its NoFocus
    // policy means it never takes the focus.
    FieldsForm() : TForm(QStringLiteral("F_Fields"))
    {
        SetClientSize(300, 240);
        auto* layout = new QVBoxLayout(this);
        // Looping over the addresses of the members lets the same code assign each new line edit
        // to its own member.
        for (QLineEdit** e : {&edit1, &edit2, &edit3}) {
            *e = new QLineEdit(this);
            layout->addWidget(*e);
        }
        edit1->setObjectName(QStringLiteral("edit1"));
        edit2->setObjectName(QStringLiteral("edit2"));
        edit3->setObjectName(QStringLiteral("edit3"));
        memo = new QPlainTextEdit(this);
        layout->addWidget(memo);
        button = new QPushButton(QStringLiteral("&Ok"), this);
        layout->addWidget(button);
        toolButton = new QToolButton(this);
        toolButton->setText(QStringLiteral("&Visualiza"));
        // Clicking this button leaves the focus where it was, so a click on it by itself runs no
        // exit check of the current field.
        toolButton->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(toolButton);
        SetTabOrder({edit1, edit2, edit3, memo, button});

        // Every exit attempt is counted, whether it is refused or not. For "bad" the handler
        // warns, puts the focus back on edit1 and calls Abort. The tests show that this refusal
        // stops the move: the focus stays in edit1 and edit2's entry handler does not run.
        Events(edit1).OnExit = [this](QObject*) {
            ++exits;
            if (edit1->text() == QLatin1String("bad")) {
                MessageDlg(QStringLiteral("Valor inválido"), mtWarning, mbOK);
                FocusControl(edit1);
                Abort();
            }
        };
        Events(edit2).OnEnter = [this](QObject*) { ++enters2; };
        Events(button).OnClick = [this](QObject*) { ++buttonClicks; };
        Events(toolButton).OnClick = [this](QObject*) { ++toolClicks; };
    }

    QLineEdit* edit1;
    QLineEdit* edit2;
    QLineEdit* edit3;
    QPlainTextEdit* memo;
    QPushButton* button;
    QToolButton* toolButton;
    // The counters are read by the tests: edit1's exit checks, edit2's entries, and the clicks on
    // each button.
    int exits = 0;
    int enters2 = 0;
    int buttonClicks = 0;
    int toolClicks = 0;
};

// The report-window pattern: the creation handler wraps the tool button's click handler (bound by
// the derived window) in a guard that takes the focus off the active field first and refuses a
// second action while one runs.
class GuardedForm : public FieldsForm
{
public:
    GuardedForm()
    {
        // The creation handler is bound here and runs later, once the window is created. By then
        // the click handler of the tool button is already set, so FormCreate can wrap it.
        OnCreate = Bind(this, &GuardedForm::FormCreate);
        // Key preview lets the window see each key press before the focused field does. This is
        // what lets OnKeyPress take Enter away from the field.
        SetKeyPreview(true);
        OnKeyPress = [this](QObject*, QChar& key) {
            // Character 13 is what Enter and Return produce. In a memo it is left alone so the
            // memo gets its new line, as the "memo receives Enter" row checks.
            if (key != QChar(13) || qobject_cast<QPlainTextEdit*>(ActiveControl()))
                return;
            // Clearing the key keeps the field from receiving it. SelectNext then follows the tab
            // order, so edit3 moves on to the memo.
            key = QChar();
            SelectNext();
        };
    }
    void FormCreate(QObject*)
    {
        // saved holds the handler being wrapped. The wrapper reads the member at each click, so
        // tests that assign saved later change which action runs.
        saved = Events(toolButton).OnClick;
        Events(toolButton).OnClick = [this](QObject* sender) {
            // Clearing the active control runs the field's exit check. A refusal aborts here,
            // before running is set, so the action never starts and the guard stays free.
            SetActiveControl(nullptr);
            // A click that arrives while an action is still inside saved aborts at this point and
            // leaves the running action alone.
            if (running)
                Abort();
            running = true;
            // Reset clears the flag when the scope ends, including when saved throws, so a failed
            // action never leaves the guard stuck in the running state.
            struct Reset
            {
                bool& flag;
                ~Reset() { flag = false; }
            } reset{running};
            saved(sender);
        };
    }
    TNotifyEvent saved;
    bool running = false;
};

// The window is shown, then the function waits until it is active, because focus and keys need an
// active window. It returns false if the wait times out, and every caller wraps it in QVERIFY.
bool showActive(TForm* form)
{
    form->Show();
    return QTest::qWaitForWindowActive(form);
}

} // namespace

class TestForms : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // QTEST_MAIN has already created the application object before any slot runs, so
        // TApplication finds it there and does not take ownership of it.
        m_app = std::make_unique<TApplication>(QStringLiteral("Keldo"));
        QVERIFY(!m_app->OwnsQApplication()); // the process had one already
    }
    void cleanupTestCase() { m_app.reset(); }

    void tabRunsExitCheckAndRefusalPutsFocusBack_data();
    void tabRunsExitCheckAndRefusalPutsFocusBack();
    void failedExitCheckStopsGuardedAction();
    void guardRefusesSecondAction();
    void failedExitCheckWithholdsClick();
    void enterMovesToNextField_data();
    void enterMovesToNextField();
    void keyDownCanSwallowKeys();
    void popupShortcutWorksAnywhere_data();
    void popupShortcutWorksAnywhere();
    void nearestPopupMenuTakesSharedShortcut();
    void acceleratorClicksButton();
    void modalResult_data();
    void modalResult();
    void releaseIsDeferred();
    void failedConstructorRunsNoHandler();
    void closeQueryAndCloseAction();
    void modalCloseQueryCanRefuse();
    void compositeControlsExitOnce_data();
    void compositeControlsExitOnce();
    void firstFocusEntersOnceAfterShow_data();
    void firstFocusEntersOnceAfterShow();
    void shownAgainIsActiveWithFocusAndChecks_data();
    void shownAgainIsActiveWithFocusAndChecks();

private:
    std::unique_ptr<TApplication> m_app;
    // This flag is set inside a nested timer of modalCloseQueryCanRefuse and checked after
    // ShowModal returns.
    bool stillShown = false;
};

void TestForms::tabRunsExitCheckAndRefusalPutsFocusBack_data()
{
    // messages is the number of warnings expected, and enters2 the number of times edit2 should be
    // entered.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("focusAfter");
    QTest::addColumn<int>("messages");
    QTest::addColumn<int>("enters2");
    QTest::newRow("valid value moves on") << "ok"
                                          << "edit2" << 0 << 1;
    QTest::newRow("refused value keeps the focus") << "bad"
                                                   << "edit1" << 1 << 0;
}

void TestForms::tabRunsExitCheckAndRefusalPutsFocusBack()
{
    QFETCH(QString, text);
    QFETCH(QString, focusAfter);
    QFETCH(int, messages);
    QFETCH(int, enters2);
    // The scripted service records each message instead of showing it. The test reads the recorded
    // messages back through dialogs.
    ScopedDialogService dialogs;
    auto form = MakeForm<FieldsForm>();
    QVERIFY(showActive(form.get()));
    // On first showing, the window gives the focus to the first field in its tab order.
    QCOMPARE(QApplication::focusWidget(), form->edit1);
    QTest::keyClicks(form->edit1, text);
    QTest::keyClick(form->edit1, Qt::Key_Tab);
    // The focus may settle only after queued events have run, so QTRY polls for it.
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), focusAfter);
    QTest::qWait(20); // the queued focus restore has run
    QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
    QCOMPARE(form->ActiveControl()->objectName(), focusAfter);
    // Both rows expect exactly one exit check. Putting the focus back after a refusal must not
    // trigger a second check.
    QCOMPARE(form->exits, 1);
    QCOMPARE(int(dialogs->messages().size()), messages);
    QCOMPARE(form->enters2, enters2);
    if (messages) {
        QCOMPARE(dialogs->messages()[0].request.text, QStringLiteral("Valor inválido"));
        // The title comes from the mtWarning message type.
        QCOMPARE(dialogs->messages()[0].title, QStringLiteral("Warning"));
    }
}

void TestForms::failedExitCheckStopsGuardedAction()
{
    ScopedDialogService dialogs;
    auto form = MakeForm<GuardedForm>();
    int actions = 0;
    // FormCreate has already wrapped the handler when this assignment is made. Replacing saved
    // still works because the wrapper calls the member at click time.
    form->saved = [&](QObject* sender) {
        QCOMPARE(sender, form->toolButton);
        ++actions;
    };
    QVERIFY(showActive(form.get()));
    QTest::keyClicks(form->edit1, QStringLiteral("bad"));
    // The tool button takes no focus, so the only exit check is the one run by the guard's
    // SetActiveControl(nullptr). That check refuses "bad".
    QTest::mouseClick(form->toolButton, Qt::LeftButton);
    QCOMPARE(actions, 0);
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Valor inválido")});
    QCOMPARE(QApplication::focusWidget(), form->edit1);
    QVERIFY(!form->running);

    form->edit1->setText(QStringLiteral("ok"));
    QTest::mouseClick(form->toolButton, Qt::LeftButton);
    QCOMPARE(actions, 1);
    QCOMPARE(form->ActiveControl(), nullptr); // the guard took the focus off the field
    // Two exit checks have run: the refused one with "bad" and the passing one with "ok".
    QCOMPARE(form->exits, 2);
}

void TestForms::guardRefusesSecondAction()
{
    ScopedDialogService dialogs;
    auto form = MakeForm<GuardedForm>();
    int actions = 0;
    form->saved = [&](QObject*) {
        ++actions;
        // A second click handled while the first action still runs has no effect.
        QTest::mouseClick(form->toolButton, Qt::LeftButton);
        QCOMPARE(actions, 1);
    };
    QVERIFY(showActive(form.get()));
    QTest::mouseClick(form->toolButton, Qt::LeftButton);
    QCOMPARE(actions, 1);
    QVERIFY(!form->running);
    // The refused second click showed nothing, because Abort reports no message.
    QVERIFY(dialogs->messages().empty());
    // An error of the action itself leaves the guard free and reaches no one as a crash.
    form->saved = [&](QObject*) {
        ++actions;
        throw std::runtime_error("falhou");
    };
    QTest::mouseClick(form->toolButton, Qt::LeftButton);
    QVERIFY(!form->running);
    // The action's error is shown as a message, with a full stop added: "falhou" becomes
    // "falhou.".
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("falhou.")});
    form->saved = [&](QObject*) { ++actions; };
    QTest::mouseClick(form->toolButton, Qt::LeftButton);
    // The count is three: the first click (the nested one was refused), the throwing action, and
    // this click.
    QCOMPARE(actions, 3);
}

void TestForms::failedExitCheckWithholdsClick()
{
    ScopedDialogService dialogs;
    auto form = MakeForm<FieldsForm>();
    QVERIFY(showActive(form.get()));
    QTest::keyClicks(form->edit1, QStringLiteral("bad"));
    // The click is sent to the window handle at the button's centre in window coordinates. The
    // press then travels the same route as a real click, moving the focus to the button and
    // running edit1's exit check first.
    const QPoint at = form->button->mapTo(form.get(), form->button->rect().center());
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::qWait(20);
    // After the refusal, the click itself is withheld as well, not only the focus change.
    QCOMPARE(form->buttonClicks, 0);
    QCOMPARE(QApplication::focusWidget(), form->edit1);
    QCOMPARE(int(dialogs->messages().size()), 1);

    form->edit1->setText(QStringLiteral("ok"));
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(form->buttonClicks, 1);
    QCOMPARE(QApplication::focusWidget(), form->button);
    QCOMPARE(form->exits, 2); // once refused, once passed; not again on the focus change
}

void TestForms::enterMovesToNextField_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("focusAfter");
    QTest::addColumn<bool>("memoGetsEnter");
    QTest::newRow("single-line field") << "edit1"
                                       << "edit2" << false;
    QTest::newRow("last field to the memo") << "edit3"
                                            << "memo" << false;
    QTest::newRow("memo receives Enter") << "memo"
                                         << "memo" << true;
}

void TestForms::enterMovesToNextField()
{
    QFETCH(QString, start);
    QFETCH(QString, focusAfter);
    QFETCH(bool, memoGetsEnter);
    ScopedDialogService dialogs;
    auto form = MakeForm<GuardedForm>();
    form->memo->setObjectName(QStringLiteral("memo"));
    QVERIFY(showActive(form.get()));
    auto* startWidget = form->findChild<QWidget*>(start);
    // FocusControl puts the focus on the starting widget for the row, named by its object name.
    form->FocusControl(startWidget);
    QCOMPARE(QApplication::focusWidget(), startWidget);
    QTest::keyClick(startWidget, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
    QCOMPARE(form->memo->toPlainText(), memoGetsEnter ? QStringLiteral("\n") : QString());
    // Enter never reaches the Ok button as a click in any row.
    QCOMPARE(form->buttonClicks, 0);
}

void TestForms::keyDownCanSwallowKeys()
{
    auto form = MakeForm<FieldsForm>();
    QList<int> seen;
    form->Events(form->edit2).OnKeyDown = [&](QObject* sender, int& key, TShiftState shift) {
        QCOMPARE(sender, form->edit2);
        seen << key;
        // F3 and Ctrl+X are swallowed by setting the key to 0. Every other key, including Ctrl
        // pressed alone, passes through with its key code recorded.
        if (key == VK_F3 || (key == 'X' && shift == TShiftState(ssCtrl)))
            key = 0;
    };
    form->Events(form->edit2).OnKeyPress = [](QObject*, QChar& key) {
        if (key == QLatin1Char('a'))
            key = QLatin1Char('b'); // a replaced character is what the field receives
    };
    QVERIFY(showActive(form.get()));
    form->FocusControl(form->edit2);
    form->edit2->setText(QStringLiteral("12"));
    // With all the text selected, an unswallowed Ctrl+X would have cut everything, so the check
    // after it can tell whether the key was swallowed.
    form->edit2->selectAll();
    QTest::keyClick(form->edit2, Qt::Key_F3);
    QTest::keyClick(form->edit2, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(form->edit2->text(), QStringLiteral("12")); // Ctrl+X swallowed: nothing cut
    // End clears the selection, so the typed character is added after "12" instead of replacing
    // it.
    QTest::keyClick(form->edit2, Qt::Key_End);
    QTest::keyClick(form->edit2, Qt::Key_A);
    QCOMPARE(form->edit2->text(), QStringLiteral("12b"));
    // Pressing Ctrl alone is a key down too, as on the platform.
    QCOMPARE(seen, (QList<int>{VK_F3, VK_CONTROL, 'X', VK_END, 'A'}));
}

void TestForms::popupShortcutWorksAnywhere_data()
{
    // Each row gives the widget holding the focus, the key pressed and the one menu action that
    // must fire.
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("fired");
    QTest::newRow("Esc in a line edit") << "edit1" << int(Qt::Key_Escape) << 0 << "Sair1";
    QTest::newRow("Esc in the memo") << "memo" << int(Qt::Key_Escape) << 0 << "Sair1";
    // A line edit claims Ctrl+Z for its undo; the window's menu comes first.
    QTest::newRow("Ctrl+Z in a line edit")
        << "edit2" << int(Qt::Key_Z) << int(Qt::ControlModifier) << "Zoom1";
    QTest::newRow("Ctrl+P on the button")
        << "button" << int(Qt::Key_P) << int(Qt::ControlModifier) << "Imprime1";
}

void TestForms::popupShortcutWorksAnywhere()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, fired);
    auto form = MakeForm<FieldsForm>();
    form->memo->setObjectName(QStringLiteral("memo"));
    form->button->setObjectName(QStringLiteral("button"));
    auto* menu = new QMenu(form.get());
    QStringList log;
    // The window's menu gets three actions with shortcuts. Each click handler logs the name of its
    // action and checks that it is the sender.
    for (auto [name, shortcut] : {std::pair{"Imprime1", "Ctrl+P"}, std::pair{"Zoom1", "Ctrl+Z"},
                                  std::pair{"Sair1", "Esc"}}) {
        QAction* action = menu->addAction(QString::fromLatin1(name));
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
        form->Events(action).OnClick = [&log, action](QObject* sender) {
            QCOMPARE(sender, action);
            log << action->objectName();
        };
    }
    // Once the menu is attached to the window, its shortcuts fire without the menu being open.
    form->SetPopupMenu(menu);
    QVERIFY(showActive(form.get()));
    auto* target = form->findChild<QWidget*>(focus);
    form->FocusControl(target);
    // The text is set after focusing, so the check at the end shows that none of the keys reached
    // edit2 or changed it.
    form->edit2->setText(QStringLiteral("typed"));
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(log, QStringList{fired});
    QCOMPARE(form->edit2->text(), QStringLiteral("typed"));
}

void TestForms::nearestPopupMenuTakesSharedShortcut()
{
    auto form = MakeForm<FieldsForm>();
    QStringList fired;
    auto* windowMenu = new QMenu(form.get());
    QAction* ok = windowMenu->addAction(QStringLiteral("OK"));
    ok->setShortcut(QKeySequence(Qt::Key_Return));
    form->Events(ok).OnClick = [&](QObject*) { fired << QStringLiteral("window"); };
    form->SetPopupMenu(windowMenu);
    auto* fieldMenu = new QMenu(form.get());
    QAction* find = fieldMenu->addAction(QStringLiteral("Localizar"));
    find->setShortcut(QKeySequence(Qt::Key_Return));
    form->Events(find).OnClick = [&](QObject*) { fired << QStringLiteral("field"); };
    // Attaching a menu with a widget ties it to edit2, and both menus claim Return for their
    // actions.
    form->SetPopupMenu(fieldMenu, form->edit2);
    QVERIFY(showActive(form.get()));
    form->FocusControl(form->edit2);
    QTest::keyClick(form->edit2, Qt::Key_Return);
    QTest::keyClick(form->edit2, Qt::Key_Return); // the same menu again, not the next one
    form->FocusControl(form->edit3);
    QTest::keyClick(form->edit3, Qt::Key_Return);
    // A disabled nearer action leaves the key to the window's menu.
    find->setEnabled(false);
    form->FocusControl(form->edit2);
    QTest::keyClick(form->edit2, Qt::Key_Return);
    // Tracing the four presses: the two presses in edit2 fire the field menu. The press in edit3
    // fires the window menu. The last press in edit2 falls to the window menu because find is
    // disabled.
    QCOMPARE(fired, (QStringList{"field", "field", "window", "window"}));
}

void TestForms::acceleratorClicksButton()
{
    auto form = MakeForm<FieldsForm>();
    QVERIFY(showActive(form.get()));
    // Alt+V matches the "&V" of "&Visualiza". The click may be delivered after the key event,
    // which is why the check that follows polls.
    QTest::keyClick(form->edit1, Qt::Key_V, Qt::AltModifier);
    QTRY_COMPARE(form->toolClicks, 1);
    QCOMPARE(QApplication::focusWidget(), form->edit1); // a tool button takes no focus
}

void TestForms::modalResult_data()
{
    // how names the way the modal window is ended. Both Close() and the window manager's close
    // give mrCancel.
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("expected");
    QTest::newRow("button sets mrOk") << "button" << int(mrOk);
    QTest::newRow("Close gives mrCancel") << "close" << int(mrCancel);
    QTest::newRow("window manager close") << "wm" << int(mrCancel);
    QTest::newRow("Esc menu item sets mrAbort") << "esc" << int(mrAbort);
}

void TestForms::modalResult()
{
    QFETCH(QString, how);
    QFETCH(int, expected);
    auto form = MakeForm<FieldsForm>();
    form->Events(form->button).OnClick = [&](QObject*) { form->SetModalResult(mrOk); };
    auto* menu = new QMenu(form.get());
    QAction* sair = menu->addAction(QStringLiteral("Sair"));
    sair->setShortcut(QKeySequence(Qt::Key_Escape));
    form->Events(sair).OnClick = [&](QObject*) { form->SetModalResult(mrAbort); };
    form->SetPopupMenu(menu);
    bool active = false;
    // A zero-delay timer runs only once ShowModal's event loop is running. That lets the closure
    // drive the window while ShowModal blocks.
    QTimer::singleShot(0, form.get(), [&] {
        active = QTest::qWaitForWindowActive(form.get());
        if (how == QLatin1String("button"))
            QTest::mouseClick(form->button, Qt::LeftButton);
        else if (how == QLatin1String("close"))
            form->Close();
        else if (how == QLatin1String("wm"))
            form->close();
        else
            QTest::keyClick(form->edit1, Qt::Key_Escape);
    });
    const TModalResult result = form->ShowModal();
    QVERIFY(active);
    QCOMPARE(result, expected);
    // After ShowModal returns, the window is hidden and no longer modal.
    QVERIFY(!form->isVisible());
    QVERIFY(!form->Modal());
    // The same window can be shown modally again.
    QTimer::singleShot(0, form.get(), [&] { form->SetModalResult(mrYes); });
    QCOMPARE(form->ShowModal(), int(mrYes));
}

void TestForms::releaseIsDeferred()
{
    // CreateForm makes the application own the window, which ComponentCount counts. The QPointer
    // on the next line becomes null when the window is deleted.
    auto* form = m_app->CreateForm<FieldsForm>();
    QPointer<FieldsForm> alive(form);
    bool destroyedDuringModal = false;
    bool onDestroyRan = false;
    form->OnDestroy = [&](QObject* sender) {
        onDestroyRan = true;
        // The whole window still exists while its destruction handler runs.
        QCOMPARE(static_cast<FieldsForm*>(sender)->edit1->objectName(), QStringLiteral("edit1"));
    };
    form->Events(form->button).OnClick = [&](QObject*) {
        // Release only schedules the window for deletion. The processEvents call two lines below
        // does not free it while the handler and the modal loop are still running, as the checks
        // after ShowModal confirm.
        form->Release();
        form->SetModalResult(mrOk);
        QCoreApplication::processEvents();
        destroyedDuringModal = alive.isNull();
    };
    const int owned = m_app->ComponentCount();
    QTimer::singleShot(0, form, [&] {
        if (QTest::qWaitForWindowActive(form))
            QTest::mouseClick(form->button, Qt::LeftButton);
    });
    QCOMPARE(form->ShowModal(), int(mrOk));
    QVERIFY(!destroyedDuringModal);
    QVERIFY(!alive.isNull());
    QVERIFY(!onDestroyRan);
    // Delivering the deferred deletion frees the window. OnDestroy then runs while the children
    // still exist, and the application owns one component fewer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(alive.isNull());
    QVERIFY(onDestroyRan);
    QCOMPARE(m_app->ComponentCount(), owned - 1);
}

namespace {

// A window whose constructor fails after its base bound the destruction handler to itself: the
// base's part is gone when the window base is destroyed, so the handler must not run.
class BindingBase : public TForm
{
public:
    explicit BindingBase(int* ran) : TForm(QStringLiteral("F_Binding")), m_ran(ran)
    {
        // The destruction handler is bound to a method of this base part.
        OnDestroy = Bind(this, &BindingBase::FormDestroy);
    }
    // Clearing the pointer in the destructor makes any call to the handler after this point fail
    // the test through QFAIL.
    ~BindingBase() override { m_ran = nullptr; }
    void FormDestroy(QObject*)
    {
        if (m_ran)
            ++*m_ran;
        else
            QFAIL("destruction handler of a window part already gone");
    }

private:
    int* m_ran;
};

class FailingWindow : public BindingBase
{
public:
    explicit FailingWindow(int* ran) : BindingBase(ran)
    {
        // The throw happens after BindingBase is fully built, so its handler is bound while the
        // window as a whole is never completed.
        throw std::runtime_error("the window cannot be built");
    }
};

} // namespace

void TestForms::failedConstructorRunsNoHandler()
{
    int ran = 0;
    // MakeForm lets the constructor's exception through, and the handler never runs.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, MakeForm<FailingWindow>(&ran));
    QCOMPARE(ran, 0);
    // Built whole and freed, the same window runs its handler once.
    MakeForm<BindingBase>(&ran).reset();
    QCOMPARE(ran, 1);
}

void TestForms::closeQueryAndCloseAction()
{
    auto* form = m_app->CreateForm<FieldsForm>();
    QPointer<FieldsForm> alive(form);
    bool allow = false;
    // The close query lets the window close only when allow is set.
    form->OnCloseQuery = [&](QObject*, bool& canClose) { canClose = allow; };
    // caFree asks for the window to be freed after it closes, which the checks at the end follow
    // through the QPointer.
    form->OnClose = [](QObject*, TCloseAction& action) { action = TCloseAction::caFree; };
    QVERIFY(showActive(form));
    form->close(); // the window manager's close
    // The query refused, so the window manager's close left the window shown.
    QVERIFY(form->isVisible());
    allow = true;
    form->Close();
    QVERIFY(!alive.isNull()); // freed after its pending events
    QTRY_VERIFY(alive.isNull());
}

void TestForms::modalCloseQueryCanRefuse()
{
    auto form = MakeForm<FieldsForm>();
    int queries = 0;
    // The first query refuses because 1 > 1 is false. The second query allows the close.
    form->OnCloseQuery = [&](QObject*, bool& canClose) { canClose = ++queries > 1; };
    QTimer::singleShot(0, form.get(), [&] {
        form->SetModalResult(mrOk); // refused: the window stays and the result is reset
        QTimer::singleShot(0, form.get(), [&] {
            // The check runs inside the modal loop because the window is hidden once ShowModal
            // returns. The result having gone back to mrNone shows that the refused result was
            // reset.
            stillShown = form->isVisible() && form->ModalResult() == mrNone;
            form->SetModalResult(mrNo);
        });
    });
    QCOMPARE(form->ShowModal(), int(mrNo));
    QVERIFY(stillShown);
    // The refused mrOk and the accepted mrNo each ran the query once, making two queries.
    QCOMPARE(queries, 2);
}

void TestForms::firstFocusEntersOnceAfterShow_data()
{
    // An empty designedActive means no control is set as active before showing.
    QTest::addColumn<QString>("designedActive");
    QTest::addColumn<QString>("firstFocus");
    QTest::newRow("first in tab order") << ""
                                        << "edit1";
    QTest::newRow("active control set while hidden") << "edit3"
                                                     << "edit3";
}

void TestForms::firstFocusEntersOnceAfterShow()
{
    QFETCH(QString, designedActive);
    QFETCH(QString, firstFocus);
    ScopedDialogService dialogs;
    auto form = MakeForm<FieldsForm>();
    QStringList log;
    form->OnShow = [&](QObject*) { log << QStringLiteral("show"); };
    for (QLineEdit* e : {form->edit1, form->edit3})
        form->Events(e).OnEnter = [&log, e](QObject*) { log << "enter " + e->objectName(); };
    if (!designedActive.isEmpty()) {
        form->SetActiveControl(form->findChild<QWidget*>(designedActive)); // no exit check yet
        QCOMPARE(form->exits, 0);
    }
    QVERIFY(showActive(form.get()));
    // OnShow runs first, and the first focus then enters exactly one field, whichever the row
    // expects.
    QTRY_COMPARE(log, (QStringList{"show", "enter " + firstFocus}));
    QCOMPARE(form->ActiveControl()->objectName(), firstFocus);
    // Another window coming and going gives the focus back without a new entry.
    auto other = MakeForm<FieldsForm>();
    QVERIFY(showActive(other.get()));
    other->Hide();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QCOMPARE(QApplication::focusWidget()->objectName(), firstFocus);
    QCOMPARE(log.size(), 2);
}

void TestForms::shownAgainIsActiveWithFocusAndChecks_data()
{
    QTest::addColumn<bool>("modal");
    QTest::newRow("modeless") << false;
    QTest::newRow("modal") << true;
}

// A window closed and shown again is activated again: its active control has the focus and
// leaving it still runs the exit check.
void TestForms::shownAgainIsActiveWithFocusAndChecks()
{
    QFETCH(bool, modal);
    ScopedDialogService dialogs;
    auto form = MakeForm<FieldsForm>();
    for (int round = 0; round < 2; ++round) {
        bool active = false;
        QString focus;
        int exitsBefore = form->exits;
        // drive first records whether the window became active and where the focus is. It then
        // makes one refused Tab and one passing Tab, which gives two exit checks and one message
        // per round.
        auto drive = [&] {
            active = QTest::qWaitForWindowActive(form.get());
            focus =
                QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
            // The count is taken again just before typing, so only this round's two checks are
            // counted.
            exitsBefore = form->exits;
            QTest::keyClicks(form->edit1, QStringLiteral("bad"));
            QTest::keyClick(form->edit1, Qt::Key_Tab); // refused: the focus stays
            form->edit1->clear();
            QTest::keyClick(form->edit1, Qt::Key_Tab);
        };
        if (modal) {
            QTimer::singleShot(0, form.get(), [&] {
                drive();
                form->SetModalResult(mrOk);
            });
            QCOMPARE(form->ShowModal(), int(mrOk));
        } else {
            form->Show();
            drive();
            form->Close();
            QVERIFY(!form->isVisible());
        }
        QVERIFY2(active, qPrintable(QStringLiteral("round %1").arg(round)));
        QVERIFY2(focus == QLatin1String("edit1"),
                 qPrintable(QStringLiteral("round %1: focus in '%2'").arg(round).arg(focus)));
        QCOMPARE(form->exits - exitsBefore, 2);
        // The recorded messages add up across rounds, with one per round, because the service
        // lives for the whole test.
        QCOMPARE(int(dialogs->messages().size()), round + 1);
        form->SetActiveControl(form->edit1); // hidden: the next showing starts there
    }
}

void TestForms::compositeControlsExitOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("date edit") << "date";
    QTest::newRow("editable combo box") << "combo";
}

void TestForms::compositeControlsExitOnce()
{
    // Focus moving between the parts of one control is no exit; leaving the control is one.
    QFETCH(QString, kind);
    auto form = MakeForm<FieldsForm>();
    QWidget* control = nullptr;
    if (kind == QLatin1String("date")) {
        control = new QDateEdit(form.get());
    } else {
        auto* combo = new QComboBox(form.get());
        combo->setEditable(true);
        combo->addItems({QStringLiteral("a"), QStringLiteral("b")});
        control = combo;
    }
    form->layout()->addWidget(control);
    // Putting the control first in the tab order means it gets the focus when the window is first
    // shown.
    form->SetTabOrder({control, form->edit1, form->edit2});
    int exits = 0;
    int enters = 0;
    form->Events(control).OnExit = [&](QObject* sender) {
        QCOMPARE(sender, control);
        ++exits;
    };
    form->Events(control).OnEnter = [&](QObject*) { ++enters; };
    QVERIFY(showActive(form.get()));
    // Entering happens after the window is shown, so QTRY polls until it has run.
    QTRY_COMPARE(enters, 1);
    QCOMPARE(form->ActiveControl(), control);
    // Typing into the control moves nothing; then the focus goes elsewhere as a click sends it
    // (Tab would walk the sections of a date edit).
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_1);
    QCOMPARE(exits, 0);
    form->edit1->setFocus(Qt::MouseFocusReason);
    QCOMPARE(QApplication::focusWidget(), form->edit1);
    // Leaving runs exactly one exit, with the control itself as the sender, and no new entry.
    QCOMPARE(exits, 1);
    QCOMPARE(enters, 1);
}

QTEST_MAIN(TestForms)
#include "tst_forms.moc"
