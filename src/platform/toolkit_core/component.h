#pragma once
// Objects owned by an owner component (the application object, see tapplication.h) and created
// in two phases: the constructors build the designed contents and bind the handlers (a derived
// class rebinding a handler replaces the base's binding), then the creation service calls
// DoCreate, which runs the creation handler. Free runs the destruction handler while the whole
// object still exists, then deletes it.

#include <QObject>

#include <functional>

namespace keldo::toolkit {

using TNotifyEvent = std::function<void(QObject* Sender)>;

// Binds a method with the platform's notify signature: Bind(this, &TF_Erro::FormCreate).
template <class Obj, class Cls> TNotifyEvent Bind(Obj* object, void (Cls::*method)(QObject*))
{
    return [object, method](QObject* sender) { (object->*method)(sender); };
}

class TOwnedComponent
{
public:
    virtual ~TOwnedComponent() = default;
    // Second creation phase: runs the creation handler once (through the dispatch point).
    virtual void DoCreate() = 0;
    // Runs the destruction handler, then deletes the object.
    virtual void Free() = 0;
    virtual QObject* asObject() = 0;
};

} // namespace keldo::toolkit
