/*
 * Implements the live-instance counter that TRemotable inherits and the two XML Schema value
 * holders. TXSDecimal stores validated, trimmed decimal text. TXSDateTime stores a QDateTime and
 * renders it with a zone suffix chosen from its time spec. Both XSToNative methods throw
 * std::invalid_argument on text they cannot read, and they leave the held value unchanged when
 * they throw.
 */
#include "soap/xsbuiltins.h"

#include <QRegularExpression>

#include <stdexcept>

namespace keldo::soap {

// Atomic, so constructions and destructions on several threads update the count without a data
// race.
std::atomic<long> CountedObject::s_live{0};

CountedObject::CountedObject()
{
    ++s_live;
}

// A copy is a new live object, so it is counted too.
CountedObject::CountedObject(const CountedObject&)
{
    ++s_live;
}

CountedObject::~CountedObject()
{
    --s_live;
}

long CountedObject::liveInstances()
{
    // Constructions minus destructions at the moment of the call.
    return s_live.load();
}

TXSDecimal::TXSDecimal() = default;

TXSDecimal::TXSDecimal(const QString& decimalText)
{
    XSToNative(decimalText);
}

std::unique_ptr<TXSDecimal> TXSDecimal::fromString(const QString& decimalText)
{
    return std::make_unique<TXSDecimal>(decimalText);
}

std::unique_ptr<TXSDecimal> TXSDecimal::fromDouble(double value, int decimals)
{
    // Fixed notation with the given number of decimals; for example, 1.5 with 2 decimals gives
    // 1.50.
    return std::make_unique<TXSDecimal>(QString::number(value, 'f', decimals));
}

void TXSDecimal::XSToNative(const QString& decimalText)
{
    // An optional sign, then digits with an optional fraction, or a fraction alone. For example "
    // 12.50 " is stored as "12.50" and "-.5" is accepted, while "1e3", "." and "" throw.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const QString text = decimalText.trimmed();
    if (!pattern.match(text).hasMatch())
        throw std::invalid_argument(
            QStringLiteral("'%1' is not a valid decimal value").arg(decimalText).toStdString());
    m_text = text;
}

double TXSDecimal::AsDouble() const
{
    // A default-constructed decimal has empty text, which converts to 0.0.
    return m_text.toDouble();
}

TXSDateTime::TXSDateTime() = default;

TXSDateTime::TXSDateTime(const QDateTime& value) : m_value(value) {}

std::unique_ptr<TXSDateTime> TXSDateTime::fromDateTime(const QDateTime& value)
{
    return std::make_unique<TXSDateTime>(value);
}

void TXSDateTime::setAsDateTime(const QDateTime& value)
{
    m_value = value;
}

void TXSDateTime::XSToNative(const QString& text)
{
    QDateTime parsed = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    // An unparsable string throws before the assignment, so the previous value is kept.
    if (!parsed.isValid())
        throw std::invalid_argument(
            QStringLiteral("'%1' is not a valid date and time").arg(text).toStdString());
    m_value = parsed;
}

QString TXSDateTime::NativeToXS() const
{
    if (!m_value.isValid())
        return {};
    // Milliseconds appear only when they are nonzero: 10:00:00.000 gives T10:00:00, and
    // 10:00:00.250 gives T10:00:00.250.
    const bool withMs = m_value.time().msec() != 0;
    QString text = m_value.toString(withMs ? QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")
                                           : QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (m_value.timeSpec() == Qt::UTC) {
        text += QLatin1Char('Z');
    } else if (m_value.timeSpec() == Qt::OffsetFromUTC) {
        // The offset is in seconds: -10800 gives 180 minutes and the suffix -03:00. Local-time and
        // time-zone values get no suffix.
        const int offset = m_value.offsetFromUtc();
        const int minutes = std::abs(offset) / 60;
        text += QStringLiteral("%1%2:%3")
                    .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                    .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                    .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    }
    return text;
}

} // namespace keldo::soap
