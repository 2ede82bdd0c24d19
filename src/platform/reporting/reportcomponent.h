#pragma once
// Base of every layout component: a frame in millimetres inside its band, visibility, a tag
// for the layout's own use, and the print event (OnPrint runs each time the component prints,
// before it reads its data, so it may reposition other data sets).
//
// Engine protocol, per band: prepare() once per run (resolves fields; throws ReportError),
// evaluate() before the band is placed (reads data, measures), requiredHeight() for bands
// that grow, then place() once the band's position is final. Components that compute at
// placement (variables, system variables) report placedLate().

#include <QString>
#include <functional>

namespace keldo::reporting {

class Band;
class Page;
class PrintContext;

class Component
{
public:
    explicit Component(QString name);
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    const QString& name() const { return m_name; }
    void setGeometry(double left, double top, double width, double height);
    double left() const { return m_left; }
    double top() const { return m_top; }
    double width() const { return m_width; }
    double height() const { return m_height; }
    void setVisible(bool visible) { m_visible = visible; }
    bool visible() const { return m_visible; }
    void setTag(int tag) { m_tag = tag; }
    int tag() const { return m_tag; }
    Band* band() const { return m_band; }

    std::function<void()> OnPrint;

    virtual void prepare() {}
    // The data read by the component, once prepared (none: nullptr / -1).
    virtual class Pipeline* dataPipelineUsed() const { return nullptr; }
    virtual int dataFieldIndex() const { return -1; }
    virtual void evaluate(PrintContext& context);
    virtual double requiredHeight() const { return m_top + m_height; }
    virtual bool placedLate() const { return false; }
    virtual void place(PrintContext& context, double originX, double originY) = 0;

private:
    friend class Band;
    QString m_name;
    double m_left = 0.0, m_top = 0.0, m_width = 0.0, m_height = 0.0;
    bool m_visible = true;
    int m_tag = 0;
    Band* m_band = nullptr;
};

} // namespace keldo::reporting
