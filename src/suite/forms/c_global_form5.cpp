/*
 * Builds a form whose top is a fixed 37-pixel white tool bar strip above a client area, with
 * helpers that place speed buttons and dividers on that strip. The constructor stacks the strip
 * and a stretching spacer in a zero-margin vertical layout. AddClient swaps that spacer for the
 * first client widget and appends later ones beneath it. The strip's children have no layout of
 * their own, so an event filter on the strip reruns layoutToolBar on every resize to keep them at
 * full width.
 */
#include "forms/baseforms.h"

#include <QEvent>
#include <QFrame>
#include <QToolButton>
#include <QVBoxLayout>

namespace keldo::forms {

namespace {

constexpr int kToolBarHeight = 37;
constexpr int kTopStripHeight = 5;
constexpr int kToolBar1Height = 30;
constexpr int kBevelHeight = 3;

// Creates a frame that paints its own background white; without setAutoFillBackground the
// palette's Window colour would not be drawn behind it.
QFrame* whitePanel(QWidget* parent, const QString& name)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    return panel;
}

} // namespace

TF_Global_Form5::TF_Global_Form5(const QString& name) : TForm(name)
{
    SetCaption(QStringLiteral("<Inserir um Título>"));
    SetBorderStyle(toolkit::TFormBorderStyle::bsSingle);
    SetClientSize(398, 210);
    SetPosition(toolkit::TPosition::poScreenCenter);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    setFont(font);
    // Face colour clBtnFace with white text, as designed; derived windows set their own colour.
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    Panel_ToolBar = whitePanel(this, QStringLiteral("Panel_ToolBar"));
    Panel_ToolBar->setFixedHeight(kToolBarHeight);
    Panel_TopToolBar = whitePanel(Panel_ToolBar, QStringLiteral("Panel_TopToolBar"));
    ToolBar1 = whitePanel(Panel_ToolBar, QStringLiteral("ToolBar1"));
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameShape(QFrame::HLine);
    Bevel_Panel->setFrameShadow(QFrame::Sunken);
    // A one-pixel white panel at ToolBar1's left edge, as tall as the speed buttons.
    Panel_Separator_1 = whitePanel(ToolBar1, QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setGeometry(0, 0, 1, 26);
    // The strip's width comes from the layout, not from this class, so its resize events are
    // watched to re-place its children.
    Panel_ToolBar->installEventFilter(this);
    m_layout->addWidget(Panel_ToolBar);
    // Pushes the tool bar to the top while no client widget has been added yet.
    m_filler = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_layout->addItem(m_filler);
    // Places the children once at the strip's current width; later layout resizes repeat this
    // through eventFilter.
    layoutToolBar();
}

TF_Global_Form5::~TF_Global_Form5() = default;

QToolButton* TF_Global_Form5::SpeedButton(const QString& name, int left, const QString& caption,
                                          const QString& hint, const QIcon& picture)
{
    auto* button = new QToolButton(ToolBar1);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setIcon(picture);
    // A small picture, so that picture and caption fit the button's 26 pixels.
    button->setIconSize(QSize(10, 10));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    // Fixed 65 x 26 at `left` on ToolBar1, so a button at left 65 sits directly after one at left
    // 0.
    button->setGeometry(left, 0, 65, 26);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    font.setBold(true);
    button->setFont(font);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, QColor(0x00, 0x00, 0x80));
    button->setPalette(palette);
    return button;
}

QFrame* TF_Global_Form5::ToolDivider(const QString& name, int left, int width)
{
    auto* divider = new QFrame(ToolBar1);
    divider->setObjectName(name);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    divider->setGeometry(left, 0, width, 26);
    return divider;
}

void TF_Global_Form5::AddClient(QWidget* widget, int stretch)
{
    // Only the first call finds the spacer: it is removed and deleted so the client widget gets
    // the spare height. Later calls append below earlier clients with their own stretch.
    if (m_filler) {
        m_layout->removeItem(m_filler);
        delete m_filler;
        m_filler = nullptr;
    }
    m_layout->addWidget(widget, stretch);
}

bool TF_Global_Form5::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Panel_ToolBar && event->type() == QEvent::Resize)
        layoutToolBar();
    // Never consumes the event, so the resize still reaches the strip and the base filter.
    return TForm::eventFilter(watched, event);
}

void TF_Global_Form5::layoutToolBar()
{
    // The strip's parts keep their designed places: the top strip, the tool bar under it and the
    // bevel line along the bottom edge.
    const int width = Panel_ToolBar->width();
    Panel_TopToolBar->setGeometry(0, 0, width, kTopStripHeight);
    ToolBar1->setGeometry(0, kTopStripHeight, width, kToolBar1Height);
    // With the 37-pixel strip and the 3-pixel bevel, the line starts at y 34. ToolBar1 spans y 5
    // to 35 under the 5-pixel top strip.
    Bevel_Panel->setGeometry(0, kToolBarHeight - kBevelHeight, width, kBevelHeight);
}

} // namespace keldo::forms
