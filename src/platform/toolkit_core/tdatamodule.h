#pragma once
// TDataModule: the platform's non-visual container. Owned by the application object (or by
// whoever calls Free); created in two phases (component.h). Errors of its creation and
// destruction handlers go to the dispatch point, as on the platform, so creation goes on.

#include "toolkit_core/component.h"

#include <QObject>

namespace keldo::toolkit {

class TDataModule : public QObject, public TOwnedComponent
{
    Q_OBJECT
public:
    explicit TDataModule(const QString& name, QObject* parent = nullptr);
    ~TDataModule() override;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;

    QString Name() const { return objectName(); }

    void DoCreate() override;
    void Free() override;
    QObject* asObject() override { return this; }

protected:
    bool event(QEvent* e) override;

private:
    void runDestroy();
    bool m_created = false;
    bool m_destroyed = false;
};

} // namespace keldo::toolkit
