#pragma once
// The runtime's XML Schema value classes that remotable objects hold as owned members: a decimal
// kept as its exact text, and a date-time. Both count their live instances with the remotable
// objects (see CountedObject) so that ownership faults show in tests.

#include <QDateTime>
#include <QString>

#include <atomic>
#include <memory>

namespace keldo::soap {

// Every remotable object and XML Schema value counts itself while alive.
class CountedObject
{
public:
    CountedObject();
    CountedObject(const CountedObject&);
    virtual ~CountedObject();
    CountedObject& operator=(const CountedObject&) = default;

    static long liveInstances();

private:
    static std::atomic<long> s_live;
};

// xs:decimal. The text is kept as given once validated ("-12.50" stays "-12.50"), so no binary
// rounding creeps into amounts. Invalid text throws std::invalid_argument.
class TXSDecimal : public CountedObject
{
public:
    TXSDecimal();
    explicit TXSDecimal(const QString& decimalText);

    static std::unique_ptr<TXSDecimal> fromString(const QString& decimalText);
    static std::unique_ptr<TXSDecimal> fromDouble(double value, int decimals = 2);

    QString DecimalString() const { return m_text; }
    void XSToNative(const QString& decimalText);
    QString NativeToXS() const { return m_text; }
    double AsDouble() const;

private:
    QString m_text = QStringLiteral("0");
};

// xs:dateTime. Written as "yyyy-MM-ddTHH:mm:ss[.zzz]" with the offset when the value has one.
class TXSDateTime : public CountedObject
{
public:
    TXSDateTime();
    explicit TXSDateTime(const QDateTime& value);

    static std::unique_ptr<TXSDateTime> fromDateTime(const QDateTime& value);

    QDateTime AsDateTime() const { return m_value; }
    void setAsDateTime(const QDateTime& value);
    void XSToNative(const QString& text); // throws std::invalid_argument on bad text
    QString NativeToXS() const;

private:
    QDateTime m_value;
};

} // namespace keldo::soap
