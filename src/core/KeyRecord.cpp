#include "core/KeyRecord.h"

#include "core/KeyRecordPacking.h"

#include <QByteArray>

#include <algorithm>

namespace core {

using namespace keypacking;

namespace {

void putVarint(QByteArray& out, quint64 value) {
    while (value >= 0x80) {
        out.append(char(quint8(value) | 0x80));
        value >>= 7;
    }
    out.append(char(quint8(value)));
}

void putText(QByteArray& out, const QString& text) {
    putVarint(out, quint64(text.size()));
    for (QChar c : text)
        putVarint(out, c.unicode());
}

quint8 codeOf(const KeyEvent& e, qint64 cursor) {
    const bool here = e.at == cursor && e.removed == 0;
    switch (e.action) {
    case KeyAction::Typed:
        if (here)
            return e.text.size() != 1                               ? kTypedText
                   : e.text.at(0).isDigit() && e.text.at(0) <= u'9' ? kTypedDigit
                                                                    : kTypedChar;
        break;
    case KeyAction::Pasted:
        if (here)
            return kPastedText;
        break;
    case KeyAction::Erased:
        if (e.removed == 1 && e.text == kBackspaceKey && e.at == cursor - 1)
            return kBackspace;
        if (e.removed == 1 && e.text == kDeleteKey && e.at == cursor)
            return kDelete;
        break;
    case KeyAction::Refused:
        if (here)
            return kRefusedHere;
        break;
    case KeyAction::Moved:
        if (e.removed == e.at && e.text.isEmpty())
            return kMovedPlain;
        break;
    case KeyAction::Record:
        if (e.removed == 0 && e.text.isEmpty())
            return kRecordShown;
        break;
    default:
        break;
    }
    if (e.at == 0 && e.removed == 0 && e.text.isEmpty())
        return kBare + quint8(e.action);
    return quint8(e.action);
}

void putPayload(QByteArray& out, quint8 code, const KeyEvent& e) {
    switch (code) {
    case kTypedChar:
        putVarint(out, e.text.at(0).unicode());
        break;
    case kTypedText:
    case kPastedText:
    case kRefusedHere:
        putText(out, e.text);
        break;
    case kBackspace:
    case kDelete:
    case kTypedDigit:
        break;
    case kMovedPlain:
    case kRecordShown:
        putVarint(out, zigzag(e.at));
        break;
    default:
        if (code >= kBare)
            break;
        putVarint(out, zigzag(e.at));
        putVarint(out, zigzag(e.removed));
        putText(out, e.text);
    }
}

QByteArray packHeader(const KeyRecord& record) {
    QByteArray out;
    out.append(char(kFormat));
    out.append(char(record.redOnLeaving ? kRedOnLeaving : 0));
    putVarint(out, quint64(record.records.size()));
    for (const QStringList& references : record.records) {
        putVarint(out, quint64(references.size()));
        for (const QString& reference : references) {
            const QByteArray bytes = reference.toUtf8();
            putVarint(out, quint64(bytes.size()));
            out.append(bytes);
        }
    }
    return out;
}

} // namespace

namespace {

// Each event's time since the one before, less the record's usual gap (the median), zigzagged:
// its low byte in one plane, the rest as a varint in another. A typist's gaps then differ in the
// low byte alone, which the compressor codes in about as many bits as the gaps vary.
struct TimePlanes {
    quint64 usual = 0;
    QByteArray lows, highs;
};

TimePlanes timePlanes(const std::vector<KeyEvent>& events) {
    std::vector<qint64> gaps;
    gaps.reserve(events.size());
    qint64 before = 0;
    for (const KeyEvent& e : events) {
        const qint64 ms = std::clamp(e.ms, before, kMostMs);
        gaps.push_back(ms - before);
        before = ms;
    }
    TimePlanes planes;
    if (!gaps.empty()) {
        std::vector<qint64> sorted = gaps;
        std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
        planes.usual = quint64(sorted[sorted.size() / 2]);
    }
    for (qint64 gap : gaps) {
        const quint64 z = zigzag(gap - qint64(planes.usual));
        planes.lows.append(char(quint8(z)));
        putVarint(planes.highs, z >> 8);
    }
    return planes;
}

} // namespace

QString encodeKeyRecord(const KeyRecord& record) {
    QByteArray kinds, fields, digits, payloads;
    bool halfDigit = false;
    Cursors cursors;
    int field = 0;
    for (const KeyEvent& e : record.events) {
        const quint8 code = codeOf(e, cursors.of(e.field));
        kinds.append(char(code | (e.field != field ? kFieldChanged : 0)));
        if (e.field != field)
            putVarint(fields, zigzag(e.field));
        field = e.field;
        putPayload(payloads, code, e);
        if (code == kTypedDigit) {
            const auto digit = quint8(e.text.at(0).unicode() - u'0');
            if (halfDigit)
                digits.back() = char(quint8(digits.back()) | quint8(digit << 4));
            else
                digits.append(char(digit));
            halfDigit = !halfDigit;
        }
        cursors.after(e);
    }
    const TimePlanes times = timePlanes(record.events);
    QByteArray packed = packHeader(record);
    putVarint(packed, times.usual);
    putVarint(packed, record.events.size());
    packed.append(kinds);
    packed.append(times.lows);
    putVarint(packed, quint64(times.highs.size()));
    packed.append(times.highs);
    putVarint(packed, quint64(fields.size()));
    packed.append(fields);
    putVarint(packed, quint64(digits.size()));
    packed.append(digits);
    packed.append(payloads);
    return kTag + QString::fromLatin1(qCompress(packed, 9).toBase64());
}

} // namespace core
