/*
 * Copies the raw bytes of the five AllData tables, along with six loose values, so a test can
 * compare the state before and after a message or put it back. take() builds a snapshot from the
 * live globals, diff() names the first place where two snapshots part, and restore() writes one
 * back. fillDistinct() works on the live tables instead, loading recognisable numbers beforehand
 * so that a misplaced copy can be traced to its source.
 */
#ifndef TABLESNAPSHOT_H
#define TABLESNAPSHOT_H

// Byte image of every parameter table and the values beside them, to prove that
// a message wrote exactly what it should and nothing else.

#include "alldata.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstring>

struct TableSnapshot
{
    QByteArray in, fx, out, fb, dca;
    int footSwitch = 0, rtaState = 0, linkMode = 0, mp3PlayMode = 0, mp3Enabled = 0, userMode = 0;

    // Taking the table by reference keeps an array's full size in sizeof, where a pointer would
    // give only its own. The bytes are copied, so later writes to the table leave the snapshot
    // alone.
    template <typename T>
    static QByteArray image(const T& table)
    {
        return QByteArray(reinterpret_cast<const char*>(&table), int(sizeof table));
    }

    static TableSnapshot take()
    {
        TableSnapshot s;
        s.in = image(AllData::inputData);
        s.fx = image(AllData::fxData);
        // The engines' byte area ends before an aligned field: ignore the padding.
        const size_t padFrom = offsetof(FxChannelData, reverbDelayParams) + sizeof(FxChannelData::reverbDelayParams);
        const size_t padTo = offsetof(FxChannelData, levelL);
        // Padding bytes hold no defined value, so they are zeroed in every engine's image;
        // otherwise diff() could report a change no message made.
        for (int e = 0; e < AllData::FxCount; ++e)
            for (size_t i = padFrom; i < padTo; ++i)
                s.fx[int(e * sizeof(FxChannelData) + i)] = 0;
        s.out = image(AllData::outputData);
        s.fb = image(AllData::feedbackData);
        s.dca = image(AllData::dcaData);
        s.footSwitch = AllData::footSwitch;
        s.rtaState = AllData::rtaState;
        s.linkMode = AllData::linkMode;
        s.mp3PlayMode = AllData::mp3PlayMode;
        s.mp3Enabled = AllData::mp3Enabled;
        s.userMode = AllData::userMode;
        return s;
    }

    // Writes memory only and tells no page, so a shown window needs its own refresh afterwards.
    void restore() const
    {
        std::memcpy(&AllData::inputData, in.constData(), size_t(in.size()));
        std::memcpy(&AllData::fxData, fx.constData(), size_t(fx.size()));
        std::memcpy(&AllData::outputData, out.constData(), size_t(out.size()));
        std::memcpy(&AllData::feedbackData, fb.constData(), size_t(fb.size()));
        std::memcpy(&AllData::dcaData, dca.constData(), size_t(dca.size()));
        AllData::footSwitch = footSwitch;
        AllData::rtaState = rtaState;
        AllData::linkMode = linkMode;
        AllData::mp3PlayMode = mp3PlayMode;
        AllData::mp3Enabled = mp3Enabled;
        AllData::userMode = userMode;
    }

    // Where two snapshots differ, as table, record and byte offset; empty when equal.
    QString diff(const TableSnapshot& o) const
    {
        // record is the size of one element, which turns a flat offset into a position: offset 2 *
        // record + 5 reads as record 2 byte 5.
        struct Part { const char* name; const QByteArray* a; const QByteArray* b; int record; };
        const Part parts[] = {
            {"input", &in, &o.in, int(sizeof(InputChannelData))},
            {"fx", &fx, &o.fx, int(sizeof(FxChannelData))},
            {"output", &out, &o.out, int(sizeof(OutputChannelData))},
            {"feedback", &fb, &o.fb, int(sizeof(FeedbackUnitData))},
            {"dca", &dca, &o.dca, int(sizeof(DcaGroupData))},
        };
        // Both snapshots must come from take(), since the sizes of this one also index the other.
        // Only the first difference is returned, tables before loose values.
        for (const Part& p : parts)
            for (int i = 0; i < p.a->size(); ++i)
                if (p.a->at(i) != p.b->at(i))
                    return QStringLiteral("%1 record %2 byte %3").arg(QLatin1String(p.name)).arg(i / p.record).arg(i % p.record);
        if (footSwitch != o.footSwitch) return QStringLiteral("footSwitch");
        if (rtaState != o.rtaState) return QStringLiteral("rtaState");
        if (linkMode != o.linkMode) return QStringLiteral("linkMode");
        if (mp3PlayMode != o.mp3PlayMode) return QStringLiteral("mp3PlayMode");
        if (mp3Enabled != o.mp3Enabled) return QStringLiteral("mp3Enabled");
        if (userMode != o.userMode) return QStringLiteral("userMode");
        return QString();
    }
};

// Every 32-bit word of every input and output record a distinct value, so that
// copies and stray writes show.
inline void fillDistinct()
{
    // Input 3, word 7 becomes 3007. Numbers stay distinct while a record has at most 1000 words.
    for (int ch = 0; ch < AllData::InputCount; ++ch) {
        auto* w = reinterpret_cast<qint32*>(&AllData::inputData[ch]);
        for (size_t k = 0; k < sizeof(InputChannelData) / 4; ++k)
            w[k] = qint32(ch * 1000 + int(k));
        // The fill also overwrote the partner field with a plain number, so it is reset to mean no
        // link.
        AllData::inputData[ch].linkPartner = AllData::NoPartner;
    }
    // The 50000 base tells outputs from inputs: output 1, word 7 becomes 51007.
    for (int o = 0; o < AllData::OutputCount; ++o) {
        auto* w = reinterpret_cast<qint32*>(&AllData::outputData[o]);
        for (size_t k = 0; k < sizeof(OutputChannelData) / 4; ++k)
            w[k] = qint32(50000 + o * 1000 + int(k));
    }
}

#endif // TABLESNAPSHOT_H
