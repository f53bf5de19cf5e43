#ifndef ALLDATA_H
#define ALLDATA_H

// Process-wide parameter store: the channel records, the values beside them,
// the frame builder, the byte images (dump, state, EQ block, effect file),
// the value texts and the switch look. The widget helpers declared at the end
// are built into the controls library (controls/alldata_looks.cpp).

#include <QObject>
#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QtGlobal>

#include <functional>

#include "protocol.h"

class QAbstractButton;
class QFile;
class QLabel;
class QSignalMapper;
class QToolButton;
class QWidget;

// One input-type channel, 0 to 14 (CH1-CH12, digital input, two stereo inputs).
struct InputChannelData
{
    qint32 mute;            // 127 muted
    qint32 pfl;             // 127 listening
    qint32 phantom;         // 48 V switch
    qint32 gain;            // 48 = 0 dB
    qint32 pad;
    qint32 fader;           // 190 = 0 dB, 0 = -inf
    qint32 hpfFreq;         // Hz
    qint32 lpfFreq;         // Hz
    qint32 hpfType;         // cut-filter type 0..9
    qint32 lpfType;
    qint32 eqSwitch;
    qint32 eqGain[5];       // 120 = 0 dB, 0.1 dB steps
    qint32 eqQ[5];          // Q x 10
    qint32 eqFreq[5];       // Hz
    qint32 lowShelf;        // 127 shelf, 0 peaking (band 1)
    qint32 highShelf;       // same for band 5
    qint32 gateThreshold;
    qint32 gateAttack;
    qint32 gateHold;
    qint32 gateRelease;
    qint32 gateSwitch;
    qint32 compThreshold;   // 50 = 0 dB
    qint32 compRatio;
    qint32 compAttack;
    qint32 compRelease;
    qint32 compSwitch;
    qint32 delay;
    qint32 phase;
    qint32 pan;             // 100 = centre
    quint8 auxPan[4];       // pan inside AUX bus i; [2] and [3] edited
    qint32 fxSend[2];
    qint32 auxSendTap[4];   // 127 pre-fader, 0 post-fader
    qint32 auxSendLevel[4];
    qint32 assignL;
    qint32 assignR;
    qint32 param19[8];      // written by the console's echo only
    qint32 levelL;          // meters
    qint32 levelR;
    qint32 fbSend[2];       // send into feedback unit 35 / 36
    qint32 feedback;        // 0 OFF, n = FBn
    qint32 linkPartner;     // 100 none
};

// One effect engine, channels 15 and 16.
struct FxChannelData
{
    qint32 mute;
    qint32 pfl;
    qint32 fader;
    qint32 hpfFreq;
    qint32 lpfFreq;
    qint32 hpfType;
    qint32 lpfType;
    qint32 eqSwitch;
    qint32 eqGain[5];
    qint32 eqQ[5];
    qint32 eqFreq[5];
    qint32 lowShelf;
    qint32 highShelf;
    qint32 auxSendLevel[4];
    qint32 auxSendTap[6];
    qint32 assign;
    quint8 auxPan[4];
    // Effect byte area; blocks lie in the order 0, 2, 4, 1, 3.
    quint8 blockType[5];        // block 3 reverb/delay, block 4 mode effect
    quint8 presetNumber;        // 1..40
    quint8 wahParams[5];        // block 0: [0] switch, [1..] parameters
    quint8 pitchParams[6];      // block 2
    quint8 modeFxParams[9];     // block 4
    quint8 distortionParams[9]; // block 1
    quint8 reverbDelayParams[12]; // block 3
    qint32 levelL;
    qint32 levelR;
};

// One output: AUX1, AUX2, AUX3/4, AUX5/6 (17-20) and MAIN (21).
struct OutputChannelData
{
    qint32 mute;
    qint32 pfl;
    qint32 pan;             // MAIN only
    qint32 fader;
    qint32 hpfFreq;
    qint32 lpfFreq;
    qint32 hpfType;
    qint32 lpfType;
    qint32 eqSwitch;
    qint32 eqGain[15];      // the editors use 12 bands
    qint32 eqQ[15];
    qint32 eqFreq[15];
    qint32 phase;
    qint32 delayL;
    qint32 delayR;
    qint32 compThreshold;
    qint32 compRatio;
    qint32 compAttack;
    qint32 compRelease;
    qint32 compSwitch;
    qint32 feedback;
    qint32 assignL;
    qint32 assignR;
    qint32 levelL;
    qint32 levelR;
};

// One feedback-suppressor unit, channels 35 and 36.
struct FeedbackUnitData
{
    qint32 bandSwitch[7];   // bands 1-6, [6] master switch
    qint32 gain[6];
    qint32 q[6];
    qint32 freq[6];
    qint32 outAssign[4];    // AUX1, AUX2, AUX3/4, AUX5/6
    qint32 reserved[5];     // kept by the console, unused here
    qint32 sliderMode[6];   // dialog state: 0 gain, 1 frequency, 2 Q
    qint32 mainAssign;
};

// One DCA group, channels 37 to 42.
struct DcaGroupData
{
    quint8 mute;
    quint8 level;
    quint8 member[22];      // channels 0-21
};

struct NetTarget
{
    QString ip;
    QString port;
};

// The console's identity and the editing state beside the tables.
struct DeviceState
{
    static QByteArray deviceId;      // 18 22 is the Orvek
    static int frameId;              // id of the last frame built
    static int currentChannel;       // 0-21 editor, 37-42 DCA group
    static QString buildDate;
    static QByteArray fxSectionData; // effect body of the last loaded effect file
};

class AllData : public QObject
{
    Q_OBJECT
public:
    explicit AllData(QObject* parent = nullptr);
    ~AllData() override;

    enum {
        InputCount = 15, FxCount = 2, OutputCount = 5, FeedbackCount = 2, DcaCount = 6,
        FirstFx = 15, FirstOutput = 17, MainChannel = 21, FirstFeedback = 35, FirstDca = 37,
        NoPartner = 100,
        StateDumpSize = 1695, StateDumpSizeExtra = 1719,
        StateDataSize = 1414, StateDataSizeExtra = 1438,
        InputEqBlockSize = 29, OutputEqBlockSize = 67,
        FxFileSize = 91, FxSectionSize = 47, FxBodySize = 46
    };

    // Tables (index rule: channel, channel-15, channel-17, channel-35, channel-37).
    static InputChannelData inputData[InputCount];
    static FxChannelData fxData[FxCount];
    static OutputChannelData outputData[OutputCount];
    static FeedbackUnitData feedbackData[FeedbackCount];
    static DcaGroupData dcaData[DcaCount];

    // The record of channel c in its table (inputs 0-14, engines 15-16, outputs
    // 17-21, feedback units 35-36, DCA groups 37-42); null for a channel of another kind.
    template <typename Record>
    static Record* recordOf(int channel);

    // The fields every strip of channels 0-21 has, and where channel c keeps
    // one of them (input, engine or output record); null for any other channel.
    enum class StripField { Fader, Mute, Pfl };
    static qint32* stripField(int channel, StripField field);

    // Values beside the tables; stored raw, bound them before indexing.
    static int userMode;      // 1..100, 0 unknown
    static int linkMode;      // 0 pairs 2k/2k+1, 1 pairs k/k+6
    static int footSwitch;    // 1 FX1, 2 FX2, 3 both
    static int mp3PlayMode;   // 1..3 once known
    static int mp3Enabled;    // -1 unknown
    static int rtaState;
    static QByteArray sceneData;   // whole-state file read for upload
    static QByteArray fxFileData;  // effect file as read
    static QByteArray copyTargets; // targets of the copy request
    static QString appVersion;
    static QString modelName;
    static NetTarget netTarget;
    static const QByteArray frameHeader; // C5 67 35 31 31 30

    // Start-up defaults of every record and deviceId = 18 22 (initData calls it).
    static void loadDefaults();
    // Default EQ for 5, 11 or 15 bands; any other count changes nothing.
    static void setEqDefaults(int* gain, int* freq, int* q, int bands);
    // The EQ reset of an input (and its link partner), an effect engine or an output;
    // false for any other channel. *partner: the partner reset too, else -1.
    static bool resetEq(int channel, int* partner = nullptr);

    // Current stereo-link partner of an input (0-11), or -1 when there is none
    // or the stored partner is not another input of that range.
    static int linkPartnerOf(int channel);
    // Partner the link mode pairs with an input (0-11), or -1 for a bad channel or mode.
    static int pairedChannel(int channel);
    // value when 0 <= value < count, else -1.
    static int indexIn(int value, int count);

    // The copy rules. An input (0-11) copies into another input, which keeps its
    // mute, PFL, fader and link partner; the target's partner then takes the new
    // record but keeps its delay, pan, L/R and partner. An AUX output (17-20)
    // copies into another, which keeps mute, PFL and fader. False (nothing changed)
    // for channels outside those ranges.
    static bool copyInputRecord(int source, int target);
    static bool copyOutputRecord(int source, int target);
    // A linked partner takes the record from, keeping its own delay, pan, L/R
    // assignment and link partner; asSent: where a field of from is ahead of
    // the record, the operator's value its frame carries.
    static void mirrorToPartner(const InputChannelData& from, InputChannelData& partner, bool asSent = true);

    // Frames.
    static QByteArray buildCommand(int type, int channel, int index = -1, int value = -1);
    static QByteArray getCheck();
    static QByteArray buildFrame(int n, const quint8* bytes);
    static QByteArray buildFrame(int n, quint8 command, const quint8* bytes);
    static QByteArray buildFrame(int n, quint8 channel, quint8 command, const quint8* bytes);
    static QByteArray buildFrame(int n, quint8 channel, quint8 command, quint8 index, const quint8* bytes);

    // Byte images. parseStateData applies a console dump and consumes it; false
    // (nothing changed) when the dump is shorter than its layout.
    static bool parseStateData(QByteArray& data);
    // The whole-state image; a field the operator holds ahead of its echo as
    // the operator's frames carry it.
    static QByteArray getStateData();
    // Size of the whole-state image for the connected model (1414, or 1438 with the extras).
    static int stateDataSize();
    static QByteArray getEqBlockData();       // empty for a channel without EQ block
    static QByteArray getFxFileData();        // empty unless currentChannel is 15 or 16
    static bool loadFxFileData(const QByteArray& data);
    // True for a whole effect file: both sections marked at both ends, bodies of
    // exactly their sizes, one after the other in either order.
    static bool isFxFile(const QByteArray& data);

    // Value ranges of the table fields, as the editors' forms, the EQ chart and
    // the effect tables bound them. Any: a reserved or unknown byte, carried as it is.
    enum class Range {
        Any, Switch, Fader, InputGain, SendLevel, Pan, Freq, CutType, EqGain, EqQ,
        GateThreshold, CompThreshold, CompRatio, Time, Delay, Feedback, PresetNumber,
        ReverbProgram, ModFxType, WahType, DistortionType, EffectParam, Count
    };
    struct ValueRange { int min; int max; };
    static ValueRange valueRange(Range range);
    static bool inRange(Range range, int value);
    // Range of blockType element k (0-4) and of byte element of effect block b (0-4).
    static Range fxTypeRange(int k);
    static Range fxParamRange(int block, int element);
    // The import checks: a whole-state image of the connected model's size, or a
    // whole effect file, with every field of a known range inside it.
    static bool checkStateData(const QByteArray& image);
    static bool checkFxFile(const QByteArray& data);

    // Address of effect block b (0-4) in an engine's byte area and its size.
    static quint8* fxBlock(FxChannelData& fx, int block, int* size = nullptr);
    static const quint8* fxBlock(const FxChannelData& fx, int block, int* size = nullptr);

    // EQ gain conversions.
    static double rawToDb(int raw);
    static int dbToRaw(float dB);

    // The one number format of every validated field, for validating, parsing and
    // showing: point decimals, no digit groups (a group separator is refused).
    static QLocale numberFormat();

    // Channel texts.
    static QString faderText(int v);
    static QString inputGainText(int v);
    static QString thresholdText(int v);
    static QString ratioText(int v);
    // Compressor value texts: 0 attack, 1 release (ms), 2 threshold, 3 ratio.
    static QString compressorText(int which, int v);
    static QString panText(int v);
    static QString feedbackText(int v);
    static QString timeText(int seconds);

    // Effect-parameter texts (0..127).
    static QString msText(int v);
    static QString pitchText(int v);
    static QString freq1200Text(int v);
    static QString freq1500Text(int v);
    static QString freq8000Text(int v);
    static QString delayTimeText(int v);
    static QString percentText(int v);
    static QString percent200Text(int v);
    static QString decayTimeText(int v);
    static QString lfoRateText(int v);
    static QString fxLevelText(int v);
    static QString modRateText(int v);
    static QString fxTimeTableText(int v);
    static QString fxFreqTableText(int v);
    static QString fxRateTableText(int v);
    static QString toHexText(int v);

    // The on or off look of a switch button; radius in px of the on look.
    static QString switchStyle(int on, int radius = 3);

    // Button looks and captions, and the fader label (controls library).
    // The on or off look of a switch and its caption; true when off.
    static bool setSwitchButton(int on, QToolButton* button);
    static bool setSwitchButtonState(int on, QToolButton* button);
    static void setToggleStyle(int on, QToolButton* button);
    static void setSelectStyle(int on, QToolButton* button);
    static void setPrePostButton(int pre, QToolButton* button);
    static void connectMapping(QAbstractButton* button, QSignalMapper* mapper, int id);
    // A fader value's text; "- ∞" in a larger font.
    static void setFaderLabel(QLabel* label, int v);
    // Brings a window of this process to the front.
    static void bringToFront(QWidget* window);

    // Files; the caller owns the returned object (open or not).
    enum FileMode { ReadFile, WriteFile };
    static QFile* openFile(const QString& path, FileMode mode); // read-only / write-only truncating
    static QFile* createTextFile(const QString& path, const QString& text);
    // Reads a file of exactly size bytes. Only a regular file of that size is
    // opened (looked at before opening, so a pipe or device never blocks), and
    // at most one byte more is read. False, with bytes emptied, for anything else.
    static bool readFormatFile(const QString& path, int size, QByteArray* bytes);
    // Opens an encoded file name for reading without waiting for a writer (and
    // never as the controlling terminal, should the name be a terminal) and
    // returns the descriptor when what was opened is a regular file; -1 (and
    // nothing left open) for anything else. Links in the name are resolved
    // once, before it is looked at; the file opened is the one looked at, so
    // a name swapped meanwhile for a link to a device or pipe opens nothing.
    // Unix only.
    static int openRegularFile(const QByteArray& encodedPath);
    // Reads at most limit bytes from a descriptor that openRegularFile gave for
    // that name. False, with bytes emptied, on a read error or when the file
    // changed while it was read (its size or times, or the name now names
    // another file). Unix only.
    static bool readOpenedFile(int fd, const QByteArray& encodedPath, qint64 limit, QByteArray* bytes);
    // Steps of opening and reading a chosen file, for tests that change the
    // file between them: the name has been looked at and is about to be
    // opened; the bytes have been read and the file is about to be looked at again.
    enum class FileStep { Checked, Read };
    static std::function<void(FileStep)> fileStepHook;
    // Replaces a regular file (or makes a new one) through a temporary file committed at the end;
    // on any failure the earlier file stays as it was and the result is false.
    static bool saveFormatFile(const QString& path, const QByteArray& bytes);
};

template <> InputChannelData* AllData::recordOf<InputChannelData>(int channel);
template <> FxChannelData* AllData::recordOf<FxChannelData>(int channel);
template <> OutputChannelData* AllData::recordOf<OutputChannelData>(int channel);
template <> FeedbackUnitData* AllData::recordOf<FeedbackUnitData>(int channel);
template <> DcaGroupData* AllData::recordOf<DcaGroupData>(int channel);

#endif // ALLDATA_H
