#pragma once
// A group breaking on a field of a pipeline, with its header and footer bands (owned).
// Keep-together moves a group that would break across a page to the next page once; a group
// longer than a page then splits. A group's header is printed again at the top of each page
// the group continues on unless told otherwise.

#include <QString>
#include <memory>

namespace keldo::reporting {

class Band;
class Pipeline;

class Group
{
public:
    Group(Pipeline* pipeline, QString breakName);
    ~Group();

    Pipeline* pipeline() const { return m_pipeline; }
    const QString& breakName() const { return m_breakName; }
    Band* header() const { return m_header.get(); }
    Band* footer() const { return m_footer.get(); }

    void setKeepTogether(bool keep) { m_keepTogether = keep; }
    bool keepTogether() const { return m_keepTogether; }
    void setReprintOnSubsequentPage(bool reprint) { m_reprint = reprint; }
    bool reprintOnSubsequentPage() const { return m_reprint; }
    // One outline node per group instance (shown by the viewer's outline).
    void setOutline(bool outline) { m_outline = outline; }
    bool outline() const { return m_outline; }

private:
    Pipeline* m_pipeline;
    QString m_breakName;
    std::unique_ptr<Band> m_header;
    std::unique_ptr<Band> m_footer;
    bool m_keepTogether = false;
    bool m_reprint = true;
    bool m_outline = true;
};

} // namespace keldo::reporting
