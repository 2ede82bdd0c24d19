#pragma once
// The byte level of a PDF file written front to back: object numbers handed out as they are
// reserved, each object's offset noted as it is written (the cross-reference table is made of
// those and nothing else is kept), streams deflated, everything buffered and written in large
// blocks to the file it is given (the device's temporary file), which it creates or truncates.
// Any failed write is a reporting::ReportError naming `displayName`.

#include <QFile>
#include <QString>
#include <QStringView>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace keldo::reporting {

class PdfOutput
{
public:
    enum class Compression
    {
        Libdeflate,
        Zlib
    };

    // `displayName` names the file in errors (the target the user chose, not the temporary).
    PdfOutput(const QString& fileName, const QString& displayName, Compression compression);
    ~PdfOutput();

    int reserve();
    // Starts object `number` and returns the buffer its body is appended to.
    std::string& beginObject(int number);
    void endObject();
    // A whole stream object: `dictionary` holds the entries besides /Length and /Filter.
    void writeStream(int number, std::string_view dictionary, std::string_view data,
                     bool compress = true);
    // The cross-reference table and trailer; the file is then written out and closed.
    void finish(int root, int info);

    // Numbers in PDF syntax, without printf: integers, and decimals with trailing zeros cut.
    static void appendInt(std::string& out, long long value);
    static void appendNumber(std::string& out, double value, int decimals = 3);
    // A text string as UTF-16BE in hex, for the document's information.
    static void appendTextString(std::string& out, QStringView text);
    // A bookmark's title (a report may have one per record): a literal string when its
    // characters have the same codes in PDFDocEncoding as in Latin-1, else as above.
    static void appendTitle(std::string& out, QStringView text);

private:
    void flushIfFull();
    void flush();
    [[noreturn]] void fail() const;
    const std::string& deflate(std::string_view data);

    QString m_displayName;
    Compression m_compression;
    QFile m_file;
    std::string m_buffer;
    std::string m_deflated;
    std::vector<quint64> m_offsets; // by object number - 1; 0 = reserved, not yet written
    quint64 m_written = 0;
    struct Deflater;
    std::unique_ptr<Deflater> m_deflater;
};

} // namespace keldo::reporting
