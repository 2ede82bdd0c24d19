#pragma once
// Result wrapper of the cargo-management services (WSCargas, WSNFe, WSCTe, WSMDFe): a message
// code, date, message text, the typed result (Objeto) and a status. One C++ class serves every
// wrapper of those units; an instance carries the unit and class it was created as, and the kind
// of its Objeto, all fixed at registration. Optional members are written only once assigned.
// Setting an Objeto of another kind than the wrapper's throws std::logic_error. The wrapper owns
// an object or array Objeto.

#include "soap/remotable.h"

#include <memory>
#include <vector>

namespace keldo::integration {

class TRetornoOf : public soap::TRemotable
{
public:
    enum class ObjetoKind
    {
        Boolean,
        Integer,
        String,
        Enumeration,
        Object,
        ObjectArray,
        StringArray,
    };

    // objetoType: the wire name of Objeto's type (of its items for arrays).
    TRetornoOf(const QString& unit, const QString& className, ObjetoKind kind,
               const QString& objetoType);
    ~TRetornoOf() override;

    // The Objeto kind and type a wrapper wire name such as "RetornoOfArrayOfCargaVQbIXuKl" or
    // "RetornoOfboolean" implies, given the unit's complex-type and enumeration wire names.
    static void objetoOf(const QString& wrapperWireName, const QStringList& knownTypes,
                         const QStringList& enumerations, ObjetoKind& kind, QString& objetoType);

    QString unitName() const override { return m_unit; }
    QString className() const override { return m_className; }
    std::vector<soap::PropertyDesc> properties() const override;
    ObjetoKind objetoKind() const { return m_kind; }

    qint32 CodigoMensagem() const { return FCodigoMensagem; }
    void SetCodigoMensagem(qint32 value);
    bool IsCodigoMensagemStored() const { return FCodigoMensagem_Specified; }
    QString DataRetorno() const { return FDataRetorno; }
    void SetDataRetorno(const QString& value);
    bool IsDataRetornoStored() const { return FDataRetorno_Specified; }
    QString Mensagem() const { return FMensagem; }
    void SetMensagem(const QString& value);
    bool IsMensagemStored() const { return FMensagem_Specified; }
    bool Status() const { return FStatus; }
    void SetStatus(bool value);
    bool IsStatusStored() const { return FStatus_Specified; }

    void SetObjeto(bool value);
    void SetObjeto(qint32 value);
    void SetObjeto(const QString& value); // a string, or the literal of an enumeration
    void SetObjeto(std::unique_ptr<soap::TRemotable> value);
    void SetObjeto(std::vector<std::unique_ptr<soap::TRemotable>> value);
    void SetObjeto(const QStringList& value);
    bool IsObjetoStored() const { return FObjeto_Specified; }

private:
    void requireKind(ObjetoKind kind, ObjetoKind alternative) const;
    void requireKind(ObjetoKind kind) const { requireKind(kind, kind); }
    soap::PropertyDesc objetoProperty() const;

    QString m_unit;
    QString m_className;
    ObjetoKind m_kind;
    QString m_objetoType;

    qint32 FCodigoMensagem = 0;
    bool FCodigoMensagem_Specified = false;
    QString FDataRetorno;
    bool FDataRetorno_Specified = false;
    QString FMensagem;
    bool FMensagem_Specified = false;
    bool FObjetoBoolean = false;
    qint32 FObjetoInteger = 0;
    QString FObjetoText;
    std::unique_ptr<soap::TRemotable> FObjetoObject;
    std::vector<std::unique_ptr<soap::TRemotable>> FObjetoArray;
    QStringList FObjetoStrings;
    bool FObjeto_Specified = false;
    bool FStatus = false;
    bool FStatus_Specified = false;
};

} // namespace keldo::integration
