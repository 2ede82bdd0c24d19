/*
 * Builds and runs a print dialog that writes the user's choice of destination, PDF file name and
 * page range into a QPrinter the caller owns. The constructor lays out the controls, fills the
 * destination list and wires two handlers: destinationChanged enables the file controls only while
 * the PDF entry is chosen, and browse asks the dialog service for a save file name. The overridden
 * accept validates the PDF name, configures the printer and only then closes the dialog as
 * accepted. Rejecting leaves the printer untouched.
 */
#include "toolkit/printdestinationdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace keldo::toolkit {

PrintDestinationDialog::PrintDestinationDialog(QPrinter& printer, const PrintDialogRequest& request,
                                               QWidget* parent)
    : QDialog(parent), m_printer(printer), m_request(request)
{
    setObjectName(QStringLiteral("PrintDestinationDialog"));
    setWindowTitle(QStringLiteral("Imprimir"));
    auto* form = new QFormLayout;

    m_destination = new QComboBox(this);
    m_destination->setObjectName(QStringLiteral("destination"));
    // The default printer is moved to the front only when removeOne finds it in the list. An empty
    // or unknown default leaves the order unchanged.
    const QString preferred = QPrinterInfo::defaultPrinterName();
    QStringList printers = QPrinterInfo::availablePrinterNames();
    if (printers.removeOne(preferred))
        printers.prepend(preferred);
    m_destination->addItems(printers);
    // The PDF entry is always the last item, so with no printers it is item 0 and selected by
    // default.
    m_destination->addItem(pdfDestination());
    m_destination->setCurrentIndex(0);
    form->addRow(QStringLiteral("&Destino:"), m_destination);

    // The name is shown with native separators; accept converts it back before it reaches the
    // printer.
    m_fileName = new QLineEdit(QDir::toNativeSeparators(request.pdfFileName), this);
    m_fileName->setObjectName(QStringLiteral("fileName"));
    m_fileName->setMinimumWidth(360);
    m_browse = new QToolButton(this);
    m_browse->setObjectName(QStringLiteral("browse"));
    m_browse->setText(QStringLiteral("..."));
    m_browse->setToolTip(QStringLiteral("Escolher o arquivo"));
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(m_fileName, 1);
    fileRow->addWidget(m_browse);
    // A label on a row of two controls names the edit, so its accelerator reaches it.
    auto* fileLabel = new QLabel(QStringLiteral("&Arquivo:"), this);
    fileLabel->setBuddy(m_fileName);
    form->addRow(fileLabel, fileRow);

    m_allPages = new QRadioButton(QStringLiteral("&Todas as páginas"), this);
    m_somePages = new QRadioButton(QStringLiteral("&Páginas"), this);
    m_from = new QSpinBox(this);
    m_to = new QSpinBox(this);
    // Both boxes share the request's page bounds, so neither can go outside them.
    for (QSpinBox* box : {m_from, m_to})
        box->setRange(request.minPage, request.maxPage);
    m_from->setValue(request.minPage);
    m_to->setValue(request.maxPage);
    m_allPages->setChecked(true);
    auto* rangeRow = new QHBoxLayout;
    rangeRow->addWidget(m_allPages);
    rangeRow->addSpacing(12);
    rangeRow->addWidget(m_somePages);
    rangeRow->addWidget(m_from);
    rangeRow->addWidget(new QLabel(QStringLiteral("a"), this));
    rangeRow->addWidget(m_to);
    rangeRow->addStretch(1);
    form->addRow(QStringLiteral("Intervalo:"), rangeRow);
    // When the request offers no page range, the whole range row stays disabled, and accept prints
    // all pages.
    for (QWidget* w : {static_cast<QWidget*>(m_allPages), static_cast<QWidget*>(m_somePages),
                       static_cast<QWidget*>(m_from), static_cast<QWidget*>(m_to)})
        w->setEnabled(request.pageRange);
    // Keeps the spin boxes enabled only while a range is allowed and "Páginas" is checked. The
    // radio buttons share this parent, so Qt's auto-exclusivity keeps exactly one of them checked.
    auto rangeFollows = [this] {
        m_from->setEnabled(m_request.pageRange && m_somePages->isChecked());
        m_to->setEnabled(m_request.pageRange && m_somePages->isChecked());
    };
    connect(m_somePages, &QRadioButton::toggled, this, rangeFollows);
    // Run once to set the initial state: "Todas as páginas" is checked, so the spin boxes start
    // disabled.
    rangeFollows();

    auto* buttons = new QDialogButtonBox(this);
    // OK is the default button, so Enter accepts the dialog.
    buttons->addButton(buttonCaption(mbOK), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(buttonCaption(mbCancel), QDialogButtonBox::RejectRole);
    // QDialog::accept is virtual, so this connection runs the override below, including its
    // validation.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // Connected after the items are added, so filling the list fires nothing; the explicit call
    // below sets the initial enabled state.
    connect(m_destination, &QComboBox::currentIndexChanged, this, [this] { destinationChanged(); });
    connect(m_browse, &QToolButton::clicked, this, [this] { browse(); });
    destinationChanged();
}

void PrintDestinationDialog::destinationChanged()
{
    // Both the text and the last position must match, so a printer named like the PDF entry does
    // not enable the file controls.
    const bool pdf = m_destination->currentText() == pdfDestination() &&
                     m_destination->currentIndex() == m_destination->count() - 1;
    m_fileName->setEnabled(pdf);
    m_browse->setEnabled(pdf);
}

void PrintDestinationDialog::browse()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Arquivo PDF");
    // A relative or empty name resolves against the current directory.
    request.directory = QFileInfo(m_fileName->text()).absolutePath();
    request.fileName = m_fileName->text();
    request.filter = QStringLiteral("Documento PDF (*.pdf)");
    request.defaultSuffix = QStringLiteral("pdf");
    // A cancelled chooser returns no value and leaves the edit as it was.
    if (const auto chosen = dialogService().saveFileName(request))
        m_fileName->setText(QDir::toNativeSeparators(*chosen));
}

void PrintDestinationDialog::accept()
{
    const bool pdf = m_destination->currentIndex() == m_destination->count() - 1;
    if (pdf) {
        // The name is trimmed and given forward slashes before use.
        QString file = QDir::fromNativeSeparators(m_fileName->text().trimmed());
        // An empty name shows a warning and returns without closing, leaving the focus on the
        // name.
        if (file.isEmpty()) {
            MessageDlg(QStringLiteral("Informe o nome do arquivo PDF."), mtWarning, mbOK);
            m_fileName->setFocus();
            return;
        }
        // Example: "relatorio" becomes "relatorio.pdf", while "relatorio.txt" is kept unchanged.
        if (QFileInfo(file).suffix().isEmpty())
            file += QStringLiteral(".pdf");
        m_printer.setOutputFileName(file);
        m_printer.setOutputFormat(QPrinter::PdfFormat);
    } else {
        // The output file name is cleared so a PDF choice made earlier on the same printer does
        // not carry over.
        m_printer.setOutputFileName(QString());
        m_printer.setOutputFormat(QPrinter::NativeFormat);
        m_printer.setPrinterName(m_destination->currentText());
    }
    if (m_request.pageRange && m_somePages->isChecked()) {
        m_printer.setPrintRange(QPrinter::PageRange);
        // An inverted range collapses to one page: from 5 and to 3 prints 5 to 5.
        m_printer.setFromTo(m_from->value(), std::max(m_from->value(), m_to->value()));
    } else {
        m_printer.setPrintRange(QPrinter::AllPages);
        // In QPrinter, 0 to 0 means no page range is set.
        m_printer.setFromTo(0, 0);
    }
    // The dialog closes as accepted only after the printer holds the choice.
    QDialog::accept();
}

} // namespace keldo::toolkit
