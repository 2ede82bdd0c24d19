#pragma once
// TNumEdit: a single-line edit for one number. It filters the keys typed into it so the text
// stays a number, shows the bare number while focused and a formatted one (fixed decimals,
// optional thousands separators, chosen alignment) when not, and can refuse to lose the focus
// while its value is outside [MinValue, MaxValue]. There is no stored value: Value() parses the
// text on every read, so any text a caller sets is accepted and read through the parser.
// Separators are those of the module's formatting settings. Meant for a TForm window, whose
// focus handling runs its entry and exit processing.

#include "toolkit_core/component.h"
#include "toolkit/controlevents.h"

#include <QLineEdit>

namespace keldo::dialogs {

enum TAlignment
{
    taLeftJustify,
    taRightJustify,
    taCenter
};

class TNumEdit : public QLineEdit, public toolkit::FocusHooks
{
    Q_OBJECT
public:
    // Defaults: right-justified, 2 decimals, separators shown, no range.
    explicit TNumEdit(QWidget* parent = nullptr, const QString& name = QString());
    ~TNumEdit() override;

    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment alignment);
    int Decimals() const { return m_decimals; }
    void SetDecimals(int decimals);
    double MaxValue() const { return m_maxValue; }
    void SetMaxValue(double value) { m_maxValue = value; }
    double MinValue() const { return m_minValue; }
    void SetMinValue(double value) { m_minValue = value; }
    bool ShowSeparator() const { return m_showSeparator; }
    void SetShowSeparator(bool show);

    // Digits and the first decimal separator of the text, negated when the text starts with '-';
    // a text equal to the control's name, empty or without digits reads 0.
    double Value() const;
    // Writes the value in fixed notation with Decimals places (no thousands separators); selects
    // all when focused.
    void SetValue(double value);

    QString Text() const { return text(); }
    void SetText(const QString& value) { setText(value); }

    // The text shown while the control does not have the focus.
    QString DisplayText() const;

    // Called with the control as sender when the focus leaves with the value out of range;
    // without it the control beeps.
    toolkit::TNotifyEvent OnOutOfRange;

    bool exitCheck() override;
    void beforeEnter() override;
    void afterEnter() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    enum class KeyFate
    {
        Pass,    // the edit handles the key
        Insert,  // insert the (possibly replaced) character
        Discard, // handled here
        Refuse   // beep and discard
    };
    KeyFate filterKey(QChar& key);
    KeyFate applyDecimalRules(QChar key, bool allSelected);
    QString fixedText(double value) const;
    bool allSelected() const;
    bool fitsWidth(const QString& newText) const;
    QString textWithInsertion(const QString& inserted) const;
    void rewriteFixed();

    TAlignment m_alignment = taRightJustify;
    int m_decimals = 2;
    double m_maxValue = 0;
    double m_minValue = 0;
    bool m_showSeparator = true;
    bool m_mouseEntered = false;
    bool m_selectOnReturn = false;
};

} // namespace keldo::dialogs
