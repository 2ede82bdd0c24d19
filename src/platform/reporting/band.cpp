/*
 * A Band owns its components in insertion order. adopt sets each component's band pointer before
 * storing it, and find returns the first component with a matching name, or null.
 */
#include "reporting/band.h"

namespace keldo::reporting {

Band::Band(BandKind kind, double height) : m_kind(kind), m_height(height) {}

Band::~Band() = default;

void Band::adopt(std::unique_ptr<Component> component)
{
    component->m_band = this;
    m_components.push_back(std::move(component));
}

Component* Band::find(const QString& name) const
{
    for (const auto& c : m_components)
        if (c->name() == name)
            return c.get();
    return nullptr;
}

} // namespace keldo::reporting
