#include "toolkit_core/tdatamodule.h"

#include "toolkit_core/dispatch.h"

#include <QEvent>

namespace keldo::toolkit {

TDataModule::TDataModule(const QString& name, QObject* parent) : QObject(parent)
{
    setObjectName(name);
}

TDataModule::~TDataModule()
{
    // As a window's: OnDestroy runs in Free or Release, while the derived classes still exist.
    m_destroyed = true;
}

void TDataModule::DoCreate()
{
    if (m_created)
        return;
    m_created = true;
    if (OnCreate)
        dispatch(this, [this] { OnCreate(this); });
}

void TDataModule::Free()
{
    runDestroy();
    delete this;
}

bool TDataModule::event(QEvent* e)
{
    if (e->type() == QEvent::DeferredDelete)
        runDestroy();
    return QObject::event(e);
}

void TDataModule::runDestroy()
{
    if (m_destroyed)
        return;
    m_destroyed = true;
    if (OnDestroy)
        dispatch(this, [this] { OnDestroy(this); });
}

} // namespace keldo::toolkit
