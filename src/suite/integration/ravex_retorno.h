/*
 * Declares Retorno2 and its subclass Retorno, which share every member and property list and
 * differ only in the class name they report. Optional texts pair a value with a flag that only
 * their setters raise. Id has no flag, so it is written even when left at 0.
 */
#pragma once
// The tracking service's operation result (unit WSIntegracaoRavex): a required identifier, always
// written, and optional message and identifier texts written once assigned.

#include "soap/remotable.h"

namespace keldo::integration::WSIntegracaoRavex {

// Returned by unitName() of both classes, including Retorno, which does not override it.
inline const QString kUnit = QStringLiteral("WSIntegracaoRavex");

class Retorno2 : public soap::TRemotable
{
public:
    QString unitName() const override { return kUnit; }
    QString className() const override { return QStringLiteral("Retorno2"); }
    std::vector<soap::PropertyDesc> properties() const override;

    qint32 Id() const { return FId; }
    // No specified flag is set here, because properties() always treats Id as present.
    void SetId(qint32 value) { FId = value; }
    QString Mensagem() const { return FMensagem; }
    void SetMensagem(const QString& value);
    bool IsMensagemStored() const { return FMensagem_Specified; }
    QString Identificador() const { return FIdentificador; }
    void SetIdentificador(const QString& value);
    bool IsIdentificadorStored() const { return FIdentificador_Specified; }

private:
    qint32 FId = 0;
    QString FMensagem;
    // Read by properties() to decide whether Mensagem is written. It stays false until SetMensagem
    // runs, even when the text was never needed.
    bool FMensagem_Specified = false;
    QString FIdentificador;
    bool FIdentificador_Specified = false;
};

// Inherits the members, setters and properties() of Retorno2, so the same fields are written under
// the wire class name Retorno.
class Retorno : public Retorno2
{
public:
    QString className() const override { return QStringLiteral("Retorno"); }
};

} // namespace keldo::integration::WSIntegracaoRavex
