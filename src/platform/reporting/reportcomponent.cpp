/*
 * Out-of-line parts of the component base: the name, the frame set in one call, and an evaluate
 * that reads nothing.
 */
#include "reporting/reportcomponent.h"

namespace keldo::reporting {

Component::Component(QString name) : m_name(std::move(name)) {}

Component::~Component() = default;

void Component::setGeometry(double left, double top, double width, double height)
{
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
}

void Component::evaluate(PrintContext&) {}

} // namespace keldo::reporting
