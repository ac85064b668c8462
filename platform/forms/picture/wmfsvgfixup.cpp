#include "platform/forms/picture/wmfsvgfixup.h"

#include <QByteArrayView>

#include <cctype>

namespace pictureio::detail {

namespace {

bool isWordByte(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The number of a "name=" attribute written as libwmf writes it, name="%f", at at; moves at past its closing
// quote.
bool readAttribute(QByteArrayView svg, qsizetype* at, QByteArrayView name, double* value)
{
    if (!svg.sliced(*at).startsWith(name))
        return false;
    const qsizetype start = *at + name.size();
    const qsizetype end = svg.indexOf('"', start);
    if (end < 0 || end == start)
        return false;
    for (qsizetype i = start; i < end; ++i) {
        const char c = svg[i];
        if (!(c == '-' || c == '.' || (c >= '0' && c <= '9')))
            return false;
    }
    bool ok = false;
    *value = svg.sliced(start, end - start).toDouble(&ok);
    *at = end + 1;
    return ok;
}

// As libwmf writes them, but without the locale's decimal separator.
void appendNumber(QByteArray* out, double value)
{
    out->append(QByteArray::number(value, 'f', 6));
}

}  // namespace

QByteArray fixLibwmfSvg(const QByteArray& svg)
{
    // libwmf prints each rectangle as <rect x="%f" y="%f" width="%f" height="%f" ..., and the radii of ellipses
    // and rounded corners as rx="%f" ry="%f". One pass over the bytes: the drawing of a big metafile runs to tens
    // of megabytes, and only what is mended is written anew.
    static constexpr QByteArrayView kRect = "<rect x=\"";
    const QByteArrayView in(svg);
    QByteArray out;
    bool mended = false;
    qsizetype copied = 0;
    const auto copyUpTo = [&](qsizetype end) {
        if (!mended)
            out.reserve(svg.size() + 64);
        mended = true;
        out.append(in.sliced(copied, end - copied));
        copied = end;
    };
    for (qsizetype at = 0; at < in.size();) {
        const qsizetype next = in.indexOf('r', at);
        if (next < 0)
            break;
        at = next + 1;
        // A negative radius, rx="- or ry="-, loses its sign.
        if (next + 5 <= in.size() && (in[next + 1] == 'x' || in[next + 1] == 'y') && in[next + 2] == '='
            && in[next + 3] == '"' && in[next + 4] == '-' && (next == 0 || !isWordByte(in[next - 1]))) {
            copyUpTo(next + 4);
            copied = next + 5;
            at = next + 5;
            continue;
        }
        if (next == 0 || in[next - 1] != '<' || !in.sliced(next - 1).startsWith(kRect))
            continue;
        const qsizetype start = next - 1;
        qsizetype end = start + 6;  // the attributes after "<rect "
        double x = 0;
        double y = 0;
        double width = 0;
        double height = 0;
        if (!readAttribute(in, &end, "x=\"", &x) || !readAttribute(in, &end, " y=\"", &y)
            || !readAttribute(in, &end, " width=\"", &width) || !readAttribute(in, &end, " height=\"", &height))
            continue;
        at = end;
        if (width >= 0 && height >= 0)
            continue;
        if (width < 0) {
            x += width;
            width = -width;
        }
        if (height < 0) {
            y += height;
            height = -height;
        }
        copyUpTo(start);
        out.append("<rect x=\"");
        appendNumber(&out, x);
        out.append("\" y=\"");
        appendNumber(&out, y);
        out.append("\" width=\"");
        appendNumber(&out, width);
        out.append("\" height=\"");
        appendNumber(&out, height);
        out.append('"');
        copied = end;
    }
    if (!mended)
        return svg;
    out.append(in.sliced(copied));
    return out;
}

}  // namespace pictureio::detail
