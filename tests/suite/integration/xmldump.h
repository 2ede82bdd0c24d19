/*
 * Turns XML into lines with QXmlStreamReader. It tracks element depth and holds each start
 * element's line until that element's text is known. A held line is written when the next start or
 * end element arrives, so a parent comes before its children, and only text read before the first
 * child is kept with it. A parse error adds a final "error:" line.
 */
#pragma once
// Flattens an XML document into one line per element, "depth name {namespace} =text" with
// " nil" for xsi:nil elements, so tests compare structure, qualification and values directly.

#include <QStringList>
#include <QXmlStreamReader>

inline QStringList xmlDump(const QString& xml)
{
    QStringList lines;
    QXmlStreamReader reader(xml);
    // Starts at -1 so the root element gets depth 0.
    int depth = -1;
    QString pending;
    QString text;
    // Writes the held line, adding " =" and the text only when some text was gathered. For
    // example, <a><b>x</b></a> gives "0 a {}" and "1 b {} =x".
    auto flush = [&] {
        if (!pending.isEmpty())
            lines << pending + (text.isEmpty() ? QString() : QStringLiteral(" =") + text);
        pending.clear();
        text.clear();
    };
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            flush();
            ++depth;
            pending = QStringLiteral("%1 %2 {%3}")
                          .arg(depth)
                          .arg(reader.name().toString(), reader.namespaceUri().toString());
            if (reader.attributes().value(
                    QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"),
                    QStringLiteral("nil")) == QLatin1String("true"))
                pending += QStringLiteral(" nil");
        } else if (reader.isCharacters() && !reader.isWhitespace()) {
            text += reader.text().toString();
        } else if (reader.isEndElement()) {
            flush();
            --depth;
        }
    }
    if (reader.hasError())
        lines << QStringLiteral("error: ") + reader.errorString();
    return lines;
}
