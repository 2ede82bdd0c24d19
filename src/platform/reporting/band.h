#pragma once
// A band of the layout: its kind, design height, whether it grows with its content, the page
// rules of page headers and footers, and the components it owns (in print order).

#include "reporting/reportcomponent.h"

#include <memory>
#include <vector>

namespace keldo::reporting {

enum class BandKind
{
    Title,
    PageHeader,
    GroupHeader,
    Detail,
    GroupFooter,
    PageFooter,
    Summary,
    // After the summary, from a page of its own, without the page header (a table that closes
    // the report, such as an aging); its stretching memos continue on further pages.
    Appendix
};

class Band
{
public:
    Band(BandKind kind, double height);
    ~Band();

    BandKind kind() const { return m_kind; }
    void setHeight(double height) { m_height = height; }
    double height() const { return m_height; }
    // Grows with stretching components (memos); otherwise the design height holds.
    void setDynamicHeight(bool dynamic) { m_dynamic = dynamic; }
    bool dynamicHeight() const { return m_dynamic; }
    void setVisible(bool visible) { m_visible = visible; }
    bool visible() const { return m_visible; }
    // Page header and footer rules.
    void setPrintOnFirstPage(bool print) { m_onFirstPage = print; }
    bool printOnFirstPage() const { return m_onFirstPage; }
    void setPrintOnLastPage(bool print) { m_onLastPage = print; }
    bool printOnLastPage() const { return m_onLastPage; }

    template <class T> T* add(const QString& name)
    {
        auto component = std::make_unique<T>(name);
        T* raw = component.get();
        adopt(std::move(component));
        return raw;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return m_components; }
    Component* find(const QString& name) const;

private:
    void adopt(std::unique_ptr<Component> component);

    BandKind m_kind;
    double m_height;
    bool m_dynamic = false;
    bool m_visible = true;
    bool m_onFirstPage = true;
    bool m_onLastPage = true;
    std::vector<std::unique_ptr<Component>> m_components;
};

} // namespace keldo::reporting
