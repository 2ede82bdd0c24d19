#include "reporting/pdfoutput.h"

#include "reporting/reporterror.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <libdeflate.h>
#include <zlib.h>

namespace keldo::reporting {

namespace {

constexpr size_t kBlock = 256 * 1024; // written to the file whenever the buffer passes this
constexpr int kLevel = 6;

} // namespace

struct PdfOutput::Deflater
{
    libdeflate_compressor* compressor = nullptr;
    ~Deflater()
    {
        if (compressor)
            libdeflate_free_compressor(compressor);
    }
};

PdfOutput::PdfOutput(const QString& fileName, const QString& displayName, Compression compression)
    : m_displayName(displayName), m_compression(compression), m_file(fileName),
      m_deflater(std::make_unique<Deflater>())
{
    if (!m_file.open(QIODevice::WriteOnly))
        fail();
    if (m_compression == Compression::Libdeflate) {
        m_deflater->compressor = libdeflate_alloc_compressor(kLevel);
        if (!m_deflater->compressor)
            throw ReportError(QStringLiteral("Memória insuficiente para gravar o arquivo PDF."));
    }
    m_buffer.reserve(kBlock * 2);
    // The second line tells transfer programs that the file is binary.
    m_buffer.append("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

PdfOutput::~PdfOutput() = default;

void PdfOutput::fail() const
{
    throw ReportError(
        QStringLiteral("Não foi possível gravar o arquivo PDF '%1'.").arg(m_displayName));
}

int PdfOutput::reserve()
{
    m_offsets.push_back(0);
    return int(m_offsets.size());
}

std::string& PdfOutput::beginObject(int number)
{
    m_offsets[size_t(number) - 1] = m_written + m_buffer.size();
    appendInt(m_buffer, number);
    m_buffer.append(" 0 obj\n");
    return m_buffer;
}

void PdfOutput::endObject()
{
    m_buffer.append("\nendobj\n");
    flushIfFull();
}

void PdfOutput::writeStream(int number, std::string_view dictionary, std::string_view data,
                            bool compress)
{
    const std::string_view body = compress ? std::string_view(deflate(data)) : data;
    std::string& out = beginObject(number);
    out.append("<< /Length ");
    appendInt(out, qint64(body.size()));
    if (compress)
        out.append(" /Filter /FlateDecode");
    if (!dictionary.empty()) {
        out.push_back(' ');
        out.append(dictionary);
    }
    out.append(" >>\nstream\n");
    if (body.size() >= kBlock) {
        flush();
        if (m_file.write(body.data(), qint64(body.size())) != qint64(body.size()))
            fail();
        m_written += body.size();
    } else {
        out.append(body);
    }
    m_buffer.append("\nendstream");
    endObject();
}

const std::string& PdfOutput::deflate(std::string_view data)
{
    if (m_compression == Compression::Libdeflate) {
        m_deflated.resize(libdeflate_zlib_compress_bound(m_deflater->compressor, data.size()));
        const size_t n = libdeflate_zlib_compress(m_deflater->compressor, data.data(), data.size(),
                                                  m_deflated.data(), m_deflated.size());
        if (n == 0)
            fail();
        m_deflated.resize(n);
    } else {
        uLongf n = compressBound(uLong(data.size()));
        m_deflated.resize(n);
        if (compress2(reinterpret_cast<Bytef*>(m_deflated.data()), &n,
                      reinterpret_cast<const Bytef*>(data.data()), uLong(data.size()),
                      kLevel) != Z_OK)
            fail();
        m_deflated.resize(n);
    }
    return m_deflated;
}

void PdfOutput::flushIfFull()
{
    if (m_buffer.size() >= kBlock)
        flush();
}

void PdfOutput::flush()
{
    if (m_buffer.empty())
        return;
    if (m_file.write(m_buffer.data(), qint64(m_buffer.size())) != qint64(m_buffer.size()))
        fail();
    m_written += m_buffer.size();
    m_buffer.clear();
}

void PdfOutput::finish(int root, int info)
{
    const quint64 xref = m_written + m_buffer.size();
    m_buffer.append("xref\n0 ");
    appendInt(m_buffer, qint64(m_offsets.size()) + 1);
    m_buffer.append("\n0000000000 65535 f \n");
    char line[21];
    for (quint64 offset : m_offsets) {
        // A number reserved and never written is listed as free.
        if (offset == 0) {
            std::memcpy(line, "0000000000 65535 f \n", 20);
        } else {
            std::memcpy(line, "0000000000 00000 n \n", 20);
            for (int i = 9; i >= 0 && offset > 0; --i, offset /= 10)
                line[i] = char('0' + offset % 10);
        }
        m_buffer.append(line, 20);
        flushIfFull();
    }
    m_buffer.append("trailer\n<< /Size ");
    appendInt(m_buffer, qint64(m_offsets.size()) + 1);
    m_buffer.append(" /Root ");
    appendInt(m_buffer, root);
    m_buffer.append(" 0 R /Info ");
    appendInt(m_buffer, info);
    m_buffer.append(" 0 R >>\nstartxref\n");
    appendInt(m_buffer, qint64(xref));
    m_buffer.append("\n%%EOF\n");
    flush();
    // The file keeps the last bytes in a buffer of its own: a failure to write them (a full disk)
    // shows only in the flush.
    if (!m_file.flush() || m_file.error() != QFileDevice::NoError)
        fail();
    m_file.close();
    if (m_file.error() != QFileDevice::NoError)
        fail();
}

void PdfOutput::appendInt(std::string& out, long long value)
{
    char digits[24];
    const auto r = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, size_t(r.ptr - digits));
}

namespace {

// The fast path of appendNumber for a precision known when compiled (the divisions by the
// scale become multiplications); false when the value needs the exact path.
template <int Decimals> bool appendScaled(std::string& out, double value)
{
    constexpr long long scale = Decimals == 0 ? 1 : Decimals == 1 ? 10 : Decimals == 2 ? 100 : 1000;
    const double scaled = value * double(scale);
    if (!(std::fabs(scaled) < 1e15) || scaled - std::floor(scaled) == 0.5)
        return false;
    long long units = std::llrint(scaled);
    char text[32];
    char* p = text;
    if (units < 0) {
        *p++ = '-';
        units = -units;
    }
    p = std::to_chars(p, text + sizeof text, units / scale).ptr;
    long long fraction = units % scale;
    if (fraction != 0) {
        int places = Decimals;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --places;
        }
        *p++ = '.';
        for (int i = places - 1; i >= 0; --i) {
            p[i] = char('0' + fraction % 10);
            fraction /= 10;
        }
        p += places;
    }
    out.append(text, size_t(p - text));
    return true;
}

} // namespace

void PdfOutput::appendNumber(std::string& out, double value, int decimals)
{
    // Coordinates, sizes and colours: the value scaled to an integer count of its last decimal
    // place and written as integer digits (std::to_chars with a precision goes through exact
    // multi-precision rounding, a tenth of the device's time). The scaling rounds, but a product
    // that close to a half lands exactly on it, so only exact halves need the exact path; those,
    // values too large and other precisions (the ones used are 0 to 3) take it, and the
    // digits are the same either way.
    switch (decimals) {
    case 0:
        if (appendScaled<0>(out, value))
            return;
        break;
    case 1:
        if (appendScaled<1>(out, value))
            return;
        break;
    case 2:
        if (appendScaled<2>(out, value))
            return;
        break;
    case 3:
        if (appendScaled<3>(out, value))
            return;
        break;
    default:
        break;
    }
    char digits[400];
    auto r =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    char* end = r.ptr;
    if (std::memchr(digits, '.', size_t(end - digits))) {
        while (end[-1] == '0')
            --end;
        if (end[-1] == '.')
            --end;
    }
    if (end - digits == 2 && digits[0] == '-' && digits[1] == '0')
        out.push_back('0');
    else
        out.append(digits, size_t(end - digits));
}

void PdfOutput::appendTitle(std::string& out, QStringView text)
{
    // A character has the same code in PDFDocEncoding as in Latin-1 in these ranges.
    const auto sameCode = [](char16_t c) {
        return (c >= 0x20 && c < 0x7F) || (c >= 0xA1 && c <= 0xFF && c != 0xAD);
    };
    if (std::all_of(text.begin(), text.end(), [&](QChar c) { return sameCode(c.unicode()); })) {
        out.push_back('(');
        for (QChar c : text) {
            const char byte = char(c.unicode());
            if (byte == '(' || byte == ')' || byte == '\\')
                out.push_back('\\');
            out.push_back(byte);
        }
        out.push_back(')');
        return;
    }
    appendTextString(out, text);
}

void PdfOutput::appendTextString(std::string& out, QStringView text)
{
    static const char hex[] = "0123456789ABCDEF";
    out.append("<FEFF");
    for (QChar c : text) {
        const char16_t u = c.unicode();
        out.push_back(hex[(u >> 12) & 15]);
        out.push_back(hex[(u >> 8) & 15]);
        out.push_back(hex[(u >> 4) & 15]);
        out.push_back(hex[u & 15]);
    }
    out.push_back('>');
}

} // namespace keldo::reporting
