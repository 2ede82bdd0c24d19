#pragma once
// Paper, orientation and margins of a report, in millimetres, and the document's information
// that files carry (a PDF's title, author, subject and creation date). Value types.

#include <QSizeF>
#include <QString>

namespace keldo::reporting {

struct DocumentInfo
{
    QString title; // empty: the page setup's document name
    QString author;
    QString subject;    // lines separated by line feeds
    double created = 0; // a TDateTime in local time; 0: when the file is written
};

struct PageSetup
{
    enum class Orientation
    {
        Portrait,
        Landscape
    };

    // Paper size as designed (portrait width and height); A4 by default.
    double paperWidth = 210.0;
    double paperHeight = 297.0;
    Orientation orientation = Orientation::Portrait;
    double marginLeft = 6.35;
    double marginTop = 6.35;
    double marginRight = 6.35;
    double marginBottom = 6.35;
    QString documentName = QStringLiteral("Report");
    DocumentInfo info;

    // The sheet as printed, orientation applied.
    double pageWidth() const
    {
        return orientation == Orientation::Landscape ? paperHeight : paperWidth;
    }
    double pageHeight() const
    {
        return orientation == Orientation::Landscape ? paperWidth : paperHeight;
    }
    double printableWidth() const { return pageWidth() - marginLeft - marginRight; }
    double printableHeight() const { return pageHeight() - marginTop - marginBottom; }
};

} // namespace keldo::reporting
