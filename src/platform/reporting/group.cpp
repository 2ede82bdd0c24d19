#include "reporting/group.h"

#include "reporting/band.h"

namespace keldo::reporting {

// Creates the group with empty header and footer bands of zero design height, both owned by the
// group.
Group::Group(Pipeline* pipeline, QString breakName)
    : m_pipeline(pipeline), m_breakName(std::move(breakName)),
      m_header(std::make_unique<Band>(BandKind::GroupHeader, 0.0)),
      m_footer(std::make_unique<Band>(BandKind::GroupFooter, 0.0))
{
}

Group::~Group() = default;

} // namespace keldo::reporting
