#include "reporting/pdfoutline.h"

#include "reporting/pdfoutput.h"

namespace keldo::reporting {

namespace {

// Written without blanks that the syntax does not need: a report can have a node for every
// record, and these are most of the file.
void appendRef(std::string& out, const char* key, int number)
{
    if (number == 0)
        return;
    out.append(key);
    out.push_back(' ');
    PdfOutput::appendInt(out, number);
    out.append(" 0 R");
}

} // namespace

void PdfOutline::add(int level, const QString& title, int page, double top)
{
    if (m_root == 0)
        m_root = m_out.reserve();
    Node node;
    node.level = level;
    node.number = m_out.reserve();
    node.title = title;
    node.page = page;
    node.top = top;
    // The nodes this one closes are complete; the last of them is its previous sibling, the
    // others have no next one.
    while (!m_open.empty() && m_open.back().level >= level) {
        Node closed = std::move(m_open.back());
        m_open.pop_back();
        const bool sibling = m_open.empty() || m_open.back().level < level;
        if (sibling)
            node.prev = closed.number;
        write(closed, sibling ? node.number : 0);
    }
    int& first = m_open.empty() ? m_first : m_open.back().first;
    int& last = m_open.empty() ? m_last : m_open.back().last;
    int& count = m_open.empty() ? m_count : m_open.back().children;
    node.parent = m_open.empty() ? m_root : m_open.back().number;
    if (first == 0)
        first = node.number;
    last = node.number;
    ++count;
    m_open.push_back(std::move(node));
}

void PdfOutline::write(const Node& node, int next)
{
    std::string& out = m_out.beginObject(node.number);
    out.append("<</Title");
    PdfOutput::appendTitle(out, node.title);
    appendRef(out, "/Parent", node.parent);
    appendRef(out, "/Prev", node.prev);
    appendRef(out, "/Next", next);
    appendRef(out, "/First", node.first);
    appendRef(out, "/Last", node.last);
    if (node.children > 0) {
        out.append("/Count -");
        PdfOutput::appendInt(out, node.children);
    }
    out.append("/Dest[");
    PdfOutput::appendInt(out, node.page);
    out.append(" 0 R/XYZ null ");
    PdfOutput::appendNumber(out, node.top, 2);
    out.append(" null]>>");
    m_out.endObject();
}

int PdfOutline::finish()
{
    if (m_root == 0)
        return 0;
    while (!m_open.empty()) {
        write(m_open.back(), 0);
        m_open.pop_back();
    }
    std::string& out = m_out.beginObject(m_root);
    out.append("<</Type/Outlines/Count ");
    PdfOutput::appendInt(out, m_count);
    appendRef(out, "/First", m_first);
    appendRef(out, "/Last", m_last);
    out.append(">>");
    m_out.endObject();
    return m_root;
}

} // namespace keldo::reporting
