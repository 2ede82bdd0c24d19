#pragma once
// The print dialog of the module's windows when a PDF file is offered: the destination (the
// installed printers, the default one first, then "Arquivo PDF"; "Arquivo PDF" alone and chosen
// when there is no printer), the PDF's file name with a button that browses for it, and the page
// range. Accepted, it leaves the choice on the printer: the printer's name, or the PDF output
// format with the file name; the page range when one was chosen. Shown by the Qt dialog service
// (dialogservice.h); tests script the service instead.

#include "toolkit/dialogservice.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QToolButton;

namespace keldo::toolkit {

class PrintDestinationDialog : public QDialog
{
    Q_OBJECT
public:
    PrintDestinationDialog(QPrinter& printer, const PrintDialogRequest& request,
                           QWidget* parent = nullptr);

    static QString pdfDestination() { return QStringLiteral("Arquivo PDF"); }

    QComboBox* destination() const { return m_destination; }
    QLineEdit* fileName() const { return m_fileName; }

    void accept() override;

private:
    void destinationChanged();
    void browse();

    QPrinter& m_printer;
    PrintDialogRequest m_request;
    QComboBox* m_destination = nullptr;
    QLineEdit* m_fileName = nullptr;
    QToolButton* m_browse = nullptr;
    QRadioButton* m_allPages = nullptr;
    QRadioButton* m_somePages = nullptr;
    QSpinBox* m_from = nullptr;
    QSpinBox* m_to = nullptr;
};

} // namespace keldo::toolkit
