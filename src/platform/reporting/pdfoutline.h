#pragma once
// The report's outline written as PDF bookmarks while the pages stream: a node is written as
// soon as everything it points to is known (its last child and its next sibling), so only the
// nodes on the path to the latest one are kept, whatever the number of pages and groups.
// A node belongs under the nearest node before it of a lower level: groups under their page,
// inner groups under outer ones. Pages start closed, their groups one click away. Write
// errors come from PdfOutput as ReportError.

#include <QString>
#include <vector>

namespace keldo::reporting {

class PdfOutput;

class PdfOutline
{
public:
    explicit PdfOutline(PdfOutput& out) : m_out(out) {}

    // A node at `top` points on page object `page`.
    void add(int level, const QString& title, int page, double top);
    // Writes the nodes still open and the outline's root; returns the root's object number,
    // or 0 when no node was added.
    int finish();

private:
    struct Node
    {
        int level = 0;
        int number = 0;
        int parent = 0;
        int prev = 0;
        int first = 0, last = 0, children = 0;
        QString title;
        int page = 0;
        double top = 0;
    };
    void write(const Node& node, int next);

    PdfOutput& m_out;
    std::vector<Node> m_open; // the path from the top level to the latest node
    int m_root = 0;
    int m_first = 0, m_last = 0, m_count = 0; // the root's children
};

} // namespace keldo::reporting
