#pragma once
// Request of the freight-payment card service (unit WS_PamCard): a context and a list of key/value
// fields. Members are unqualified and optional; the fields are written as repeated "fields"
// elements. A request owns its fields.

#include "soap/remotable.h"

#include <memory>
#include <vector>

namespace keldo::integration::WS_PamCard {

inline const QString kUnit = QStringLiteral("WS_PamCard");

class fieldTO : public soap::TRemotable
{
public:
    fieldTO() = default;
    fieldTO(const QString& key, const QString& value);

    QString unitName() const override { return kUnit; }
    QString className() const override { return QStringLiteral("fieldTO"); }
    std::vector<soap::PropertyDesc> properties() const override;

    QString key() const { return Fkey; }
    void Setkey(const QString& value);
    bool IskeyStored() const { return Fkey_Specified; }
    QString value() const { return Fvalue; }
    void Setvalue(const QString& value);
    bool IsvalueStored() const { return Fvalue_Specified; }

private:
    QString Fkey;
    bool Fkey_Specified = false;
    QString Fvalue;
    bool Fvalue_Specified = false;
};

using responseTO = std::vector<std::unique_ptr<fieldTO>>;

class requestTO : public soap::TRemotable
{
public:
    requestTO();
    ~requestTO() override;

    QString unitName() const override { return kUnit; }
    QString className() const override { return QStringLiteral("requestTO"); }
    std::vector<soap::PropertyDesc> properties() const override;

    QString context() const { return Fcontext; }
    void Setcontext(const QString& value);
    bool IscontextStored() const { return Fcontext_Specified; }
    const responseTO& fields() const { return Ffields; }
    void Setfields(responseTO value);
    bool IsfieldsStored() const { return Ffields_Specified; }

private:
    QString Fcontext;
    bool Fcontext_Specified = false;
    responseTO Ffields;
    bool Ffields_Specified = false;
};

} // namespace keldo::integration::WS_PamCard
