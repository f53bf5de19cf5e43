/*
 * Keeps the console's parameters in static tables, one per kind of channel, and reads and writes
 * the files chosen by the user. A channel number is turned into a table index by a bounds check,
 * and the lookups, the EQ reset and the copy rules work on the record found. Copies go on to a
 * linked input, so the link partner stored in a record decides how far a change reaches.
 * loadDefaults has to run before the tables mean anything. Reading a file goes from name to
 * checked descriptor to bytes, and the caller's buffer is filled only once the last check has
 * passed.
 */
#include "alldata.h"
#include "fieldhold.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <limits>

#ifdef Q_OS_UNIX
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

QByteArray DeviceState::deviceId;
int DeviceState::frameId = 1;
int DeviceState::currentChannel = 0;
QString DeviceState::buildDate;
QByteArray DeviceState::fxSectionData;

// Static storage starts as zeros, which is not a neutral state: a linkPartner of 0 names channel 0
// as a partner until loadDefaults writes NoPartner.
InputChannelData AllData::inputData[AllData::InputCount];
FxChannelData AllData::fxData[AllData::FxCount];
OutputChannelData AllData::outputData[AllData::OutputCount];
FeedbackUnitData AllData::feedbackData[AllData::FeedbackCount];
DcaGroupData AllData::dcaData[AllData::DcaCount];

int AllData::userMode = 0;
int AllData::linkMode = 0;
int AllData::footSwitch = 1;
int AllData::mp3PlayMode = 0;
int AllData::mp3Enabled = -1;
int AllData::rtaState = 0;
QByteArray AllData::sceneData;
QByteArray AllData::fxFileData;
QByteArray AllData::copyTargets;
QString AllData::appVersion;
QString AllData::modelName;
NetTarget AllData::netTarget;
// Filled by a call during static initialisation, so a static initialiser in another source file
// can't count on it being ready.
const QByteArray AllData::frameHeader = Wire::frameMarker();

AllData::AllData(QObject* parent) : QObject(parent) {}
AllData::~AllData() = default;

namespace {

const int kEq5Freq[5] = {50, 155, 512, 2000, 7508};
const int kEq11Freq[11] = {34, 57, 96, 166, 281, 485, 918, 1582, 2810, 4805, 7805};
const int kEq15Freq[15] = {40, 63, 100, 160, 250, 400, 620, 1000, 1600, 2500,
                           4000, 6300, 10000, 14000, 16000};
const int kFeedbackFreq[6] = {50, 155, 512, 2000, 7508, 8429};

// Fields every channel record shares at start.
template <class Rec> void channelDefaults(Rec& r)
{
    // Writes six fields and leaves the rest, so the caller clears the record first.
    r.mute = 127;
    r.pfl = 127;
    r.hpfFreq = 20;
    r.lpfFreq = 20000;
    r.hpfType = 1;
    r.lpfType = 1;
}

// switchStyle searches this text for "border-radius: 3px", so that spelling, with its single
// space, has to stay or the radius argument stops working.
const char* const kSwitchOn =
    "QToolButton{    border-radius: 3px;    color:rgb(150,150,150);    border: 1px solid rgb(50,50,50);"
    "    background-color: rgb(41, 83, 41);}QToolButton:hover{    background-color: rgb(49, 100, 49);}"
    "QToolButton:pressed{    background-color: rgb(49, 100, 49);}";
const char* const kSwitchOff =
    "QToolButton{    border: 1px solid rgb(40,40,40);    border-radius: 3px;    color: rgb(150,150,150);"
    "    background-color: rgb(83, 26, 26,0);}QToolButton:hover{    border: 1px solid rgb(150,150,150);}"
    "QToolButton:pressed{    border: 1px solid rgb(150,150,150);}";
} // namespace

// The three arrays must each hold at least bands elements. Gain 120 is 0 dB, so the curve is flat,
// and Q is stored times ten: 5 bands get 6 (0.6), while 11 and 15 bands get 10 (1.0).
void AllData::setEqDefaults(int* gain, int* freq, int* q, int bands)
{
    const int* freqs = nullptr;
    int defaultQ = 10;
    switch (bands) {
    case 5: freqs = kEq5Freq; defaultQ = 6; break;
    case 11: freqs = kEq11Freq; break;
    case 15: freqs = kEq15Freq; break;
    default: return;
    }
    for (int i = 0; i < bands; ++i) {
        gain[i] = 120;
        q[i] = defaultQ;
        freq[i] = freqs[i];
    }
}

// The channel number selects the table and the band count: 16 resets fxData[1] with 5 bands, 21
// resets outputData[4] with 15. Inputs 12 to 14 are reset alone, because linkPartnerOf gives -1
// for them. When the result is false, *partner is not written.
bool AllData::resetEq(int channel, int* partner)
{
    int other = -1;
    if (channel >= 0 && channel < InputCount) {
        other = linkPartnerOf(channel);
        for (int ch : {channel, other}) {
            if (ch < 0)
                continue;
            InputChannelData& r = inputData[ch];
            setEqDefaults(r.eqGain, r.eqFreq, r.eqQ, 5);
        }
    } else if (channel >= FirstFx && channel < FirstOutput) {
        FxChannelData& r = fxData[channel - FirstFx];
        setEqDefaults(r.eqGain, r.eqFreq, r.eqQ, 5);
    } else if (channel >= FirstOutput && channel <= MainChannel) {
        OutputChannelData& r = outputData[channel - FirstOutput];
        setEqDefaults(r.eqGain, r.eqFreq, r.eqQ, 15);
    } else {
        return false;
    }
    if (partner)
        *partner = other;
    return true;
}

// Each record is first replaced by a zeroed one, so a field not named here ends up 0 and nothing
// survives from an earlier state.
void AllData::loadDefaults()
{
    for (InputChannelData& in : inputData) {
        in = InputChannelData();
        channelDefaults(in);
        setEqDefaults(in.eqGain, in.eqFreq, in.eqQ, 5);
        in.lowShelf = 127;
        in.highShelf = 127;
        in.pan = 100;
        in.auxPan[2] = 100;
        in.auxPan[3] = 100;
        // Zero would not do here, since it is a valid channel number; 100 lies outside the range
        // linkPartnerOf accepts.
        in.linkPartner = NoPartner;
    }
    for (FxChannelData& fx : fxData) {
        fx = FxChannelData();
        channelDefaults(fx);
        setEqDefaults(fx.eqGain, fx.eqFreq, fx.eqQ, 5);
        fx.lowShelf = 127;
        fx.highShelf = 127;
        fx.auxPan[2] = 100;
        fx.auxPan[3] = 100;
    }
    for (OutputChannelData& out : outputData) {
        out = OutputChannelData();
        channelDefaults(out);
        setEqDefaults(out.eqGain, out.eqFreq, out.eqQ, 15);
        out.pan = 100;
    }
    for (FeedbackUnitData& fb : feedbackData) {
        fb = FeedbackUnitData();
        for (int i = 0; i < 6; ++i) {
            fb.gain[i] = 120;
            fb.q[i] = 3;
            fb.freq[i] = kFeedbackFreq[i];
        }
    }
    for (DcaGroupData& dca : dcaData)
        dca = DcaGroupData();
    // The length is given explicitly; hex 12 16 are the bytes 18 22 in decimal.
    DeviceState::deviceId = QByteArray("\x12\x16", 2);
}

// count itself is already outside: with count 12, value 11 gives 11 and value 12 gives -1.
int AllData::indexIn(int value, int count)
{
    return (value >= 0 && value < count) ? value : -1;
}

namespace {
template <typename Record, int N>
Record* at(Record (&table)[N], int channel, int first)
{
    // N comes from the array type, so the bound follows the table's size. For the outputs, channel
    // 16 becomes -1 and channel 22 becomes 5 of 5, and both give null.
    const int i = AllData::indexIn(channel - first, N);
    return i < 0 ? nullptr : &table[i];
}
} // namespace

template <> InputChannelData* AllData::recordOf<InputChannelData>(int channel)
{
    return at(inputData, channel, 0);
}

template <> FxChannelData* AllData::recordOf<FxChannelData>(int channel)
{
    return at(fxData, channel, FirstFx);
}

template <> OutputChannelData* AllData::recordOf<OutputChannelData>(int channel)
{
    return at(outputData, channel, FirstOutput);
}

template <> FeedbackUnitData* AllData::recordOf<FeedbackUnitData>(int channel)
{
    return at(feedbackData, channel, FirstFeedback);
}

template <> DcaGroupData* AllData::recordOf<DcaGroupData>(int channel)
{
    return at(dcaData, channel, FirstDca);
}

namespace {
template <typename Record>
qint32* stripFieldIn(Record* r, AllData::StripField field)
{
    switch (field) {
    case AllData::StripField::Fader: return &r->fader;
    case AllData::StripField::Mute: return &r->mute;
    case AllData::StripField::Pfl: return &r->pfl;
    }
    return nullptr;
}
} // namespace

// The three channel ranges don't overlap, so at most one lookup succeeds and their order is free.
// The pointer leads into the live table: writing through it changes the record.
qint32* AllData::stripField(int channel, StripField field)
{
    if (InputChannelData* r = recordOf<InputChannelData>(channel))
        return stripFieldIn(r, field);
    if (FxChannelData* r = recordOf<FxChannelData>(channel))
        return stripFieldIn(r, field);
    if (OutputChannelData* r = recordOf<OutputChannelData>(channel))
        return stripFieldIn(r, field);
    return nullptr;
}

// The limit is 12, not InputCount, because inputs 12 to 14 take no part in linking. NoPartner
// (100) drops out through the same range check. Whether the partner's record points back is not
// checked.
int AllData::linkPartnerOf(int channel)
{
    if (indexIn(channel, 12) < 0)
        return -1;
    const int partner = inputData[channel].linkPartner;
    return (indexIn(partner, 12) >= 0 && partner != channel) ? partner : -1;
}

bool AllData::copyInputRecord(int source, int target)
{
    if (indexIn(source, 12) < 0 || indexIn(target, 12) < 0)
        return false;
    InputChannelData& t = inputData[target];
    // The whole record is overwritten next, so the target's own values are saved first. The link
    // partner must be back in place before linkPartnerOf(target) reads it, or the source's partner
    // would be used.
    const InputChannelData kept = t;
    t = inputData[source];
    t.mute = kept.mute;
    t.pfl = kept.pfl;
    t.fader = kept.fader;
    t.linkPartner = kept.linkPartner;

    const int partner = linkPartnerOf(target);
    if (partner < 0)
        return true;
    // Passes false so the partner gets the values as they stand in the target's record. If the
    // source is itself the target's partner, it takes over the target's mute, PFL and fader here.
    mirrorToPartner(t, inputData[partner], false);
    return true;
}

namespace {

// f(field of a, same field of b) for every field of two input records.
template <class F> void eachInputField(const InputChannelData& a, InputChannelData& b, F f)
{
    using R = InputChannelData;
    // The record is walked as an array of qint32 with a four-byte gap for auxPan. The assertion
    // proves that no padding follows auxPan and that the size is a whole number of words. A new
    // field of another type needs a loop of its own.
    static_assert(offsetof(R, auxPan) + sizeof(R::auxPan) == offsetof(R, fxSend) && sizeof(R) % sizeof(qint32) == 0,
                  "every field but auxPan is a qint32");
    auto* from = reinterpret_cast<qint32*>(const_cast<R*>(&a));
    auto* to = reinterpret_cast<qint32*>(&b);
    // The 41 words before auxPan fill bytes 0 to 163, auxPan takes 164 to 167, and the last loop
    // resumes at word 42.
    for (std::size_t i = 0; i < offsetof(R, auxPan) / sizeof(qint32); ++i)
        f(from[i], to[i]);
    for (int i = 0; i < 4; ++i)
        f(const_cast<R&>(a).auxPan[i], b.auxPan[i]);
    for (std::size_t i = offsetof(R, fxSend) / sizeof(qint32); i < sizeof(R) / sizeof(qint32); ++i)
        f(from[i], to[i]);
}

} // namespace

void AllData::mirrorToPartner(const InputChannelData& from, InputChannelData& partner, bool asSent)
{
    // Saved before the assignment, which overwrites the partner's own settings as well.
    const InputChannelData kept = partner;
    partner = from;
    // What the console will have: where the operator's frame is still on its way, the value it carries.
    if (asSent)
        eachInputField(from, partner, [](auto& field, auto& into) {
            // The value is looked up through the field of from, not through the partner's copy.
            // The cast is needed because into is a quint8 for auxPan and a qint32 elsewhere.
            into = std::remove_reference_t<decltype(into)>(FieldHold::outgoing(field));
        });
    // These restores come last because the loop above writes each field of the partner, including
    // these five.
    partner.delay = kept.delay;
    partner.pan = kept.pan;
    partner.assignL = kept.assignL;
    partner.assignR = kept.assignR;
    partner.linkPartner = kept.linkPartner;
}

bool AllData::copyOutputRecord(int source, int target)
{
    // MAIN (21) is left out although it shares the table, so it can be neither source nor target.
    const auto isAux = [](int ch) { return ch >= 17 && ch <= 20; };
    if (!isAux(source) || !isAux(target))
        return false;
    OutputChannelData& t = outputData[target - FirstOutput];
    const OutputChannelData kept = t;
    t = outputData[source - FirstOutput];
    t.mute = kept.mute;
    t.pfl = kept.pfl;
    t.fader = kept.fader;
    return true;
}

// Works from linkMode alone and ignores the partner stored in the record. Mode 0 pairs 4 with 5,
// mode 1 pairs 2 with 8, and each formula leads back from the partner to the channel.
int AllData::pairedChannel(int channel)
{
    if (indexIn(channel, 12) < 0)
        return -1;
    switch (linkMode) {
    case 0: return (channel % 2 == 0) ? channel + 1 : channel - 1;
    case 1: return (channel < 6) ? channel + 6 : channel - 6;
    default: return -1;
    }
}

// Blocks don't lie in number order, so the address can't be computed from the number. An unknown
// block gives null and a size of 0, so a loop over the size does nothing.
quint8* AllData::fxBlock(FxChannelData& fx, int block, int* size)
{
    quint8* base = nullptr;
    int n = 0;
    switch (block) {
    case 0: base = fx.wahParams; n = int(sizeof fx.wahParams); break;
    case 1: base = fx.distortionParams; n = int(sizeof fx.distortionParams); break;
    case 2: base = fx.pitchParams; n = int(sizeof fx.pitchParams); break;
    case 3: base = fx.reverbDelayParams; n = int(sizeof fx.reverbDelayParams); break;
    case 4: base = fx.modeFxParams; n = int(sizeof fx.modeFxParams); break;
    default: break;
    }
    if (size)
        *size = n;
    return base;
}

const quint8* AllData::fxBlock(const FxChannelData& fx, int block, int* size)
{
    // Casting const away is sound because the other overload only takes addresses, and the result
    // is const again.
    return fxBlock(const_cast<FxChannelData&>(fx), block, size);
}

// The radius affects only the on look: 5 turns its "border-radius: 3px" into "border-radius: 5px".
// The off look is returned as it is.
QString AllData::switchStyle(int on, int radius)
{
    if (!on)
        return QLatin1String(kSwitchOff);
    return QString::fromLatin1(kSwitchOn).replace(QLatin1String("border-radius: 3px"),
                                                  QStringLiteral("border-radius: %1px").arg(radius));
}

// A failed open is not reported separately, so the caller has to ask the returned object.
// WriteFile empties an existing file at the moment of opening.
QFile* AllData::openFile(const QString& path, FileMode mode)
{
    QFile* file = new QFile(path);
    if (mode == WriteFile)
        file->open(QIODevice::WriteOnly | QIODevice::Truncate);
    else
        file->open(QIODevice::ReadOnly);
    return file;
}

QFile* AllData::createTextFile(const QString& path, const QString& text)
{
    QFile* file = new QFile(path);
    // Asked before opening, because ReadWrite creates a missing file and the answer would then be
    // yes each time. An existing file keeps its content and text is ignored.
    const bool existed = file->exists();
    if (file->open(QIODevice::ReadWrite) && !existed) {
        file->write(text.toUtf8());
        // Moves back to the start so the caller reads the text just written instead of finding the
        // end.
        file->seek(0);
    }
    return file;
}

std::function<void(AllData::FileStep)> AllData::fileStepHook;

#ifdef Q_OS_UNIX
namespace {

// O_NONBLOCK lets the open return at once on a pipe without a writer. O_NOFOLLOW covers only a
// path's last component, which is why folders are opened one by one.
constexpr int kReadFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW;
// A folder only passed through needs no read permission.
#ifdef O_PATH
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#else
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
#endif

// An inode number is unique only within its device, so both must match.
bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Opens the folder of an absolute path from the root down, each folder from
// the one before and none of them through a link; sets *last to the path's
// last component. -1 when a component is missing or a link.
int openFolderOf(const QByteArray& path, QByteArray* last)
{
    // "/a/b/c" splits into "", "a", "b", "c": the empty first part proves the path absolute, a and
    // b are opened in turn, and c goes to *last. A trailing slash leaves an empty last part and is
    // refused.
    const QList<QByteArray> parts = path.split('/');
    if (parts.size() < 2 || !parts.first().isEmpty() || parts.last().isEmpty())
        return -1;
    int folder = ::open("/", kFolderFlags);
    for (int i = 1; folder >= 0 && i < parts.size() - 1; ++i) {
        if (parts.at(i).isEmpty())
            continue;
        // The next folder is opened relative to the current one, so that one is closed only
        // afterwards. On failure folder becomes -1, which ends the loop with nothing left open.
        const int next = ::openat(folder, parts.at(i).constData(), kFolderFlags);
        ::close(folder);
        folder = next;
    }
    *last = parts.last();
    return folder;
}

// The regular file named name in folder, opened for reading only once it has
// been seen to be the file checked: never a link, a device or a pipe.
int openCheckedFile(int folder, const QByteArray& name, const struct stat& checked)
{
#ifdef O_PATH
    // An O_PATH descriptor only refers to the file and doesn't open it for reading, so a pipe or
    // device put under this name isn't set off before its type is seen.
    const int at = ::openat(folder, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (at < 0)
        return -1;
    struct stat st;
    int fd = -1;
    // The /proc entry is itself a link, so O_NOFOLLOW has to be removed for that one open; with it
    // the open would fail.
    if (::fstat(at, &st) == 0 && S_ISREG(st.st_mode) && sameFile(st, checked)) {
        // Opened again through the descriptor, which names that file alone;
        // without /proc, by name once more, and looked at after.
        fd = ::open(QByteArray("/proc/self/fd/" + QByteArray::number(at)).constData(), kReadFlags & ~O_NOFOLLOW);
        if (fd < 0)
            fd = ::openat(folder, name.constData(), kReadFlags);
    }
    ::close(at);
    return fd;
#else
    // checked is not used on this branch; the comparison after the open, in openRegularFile, does
    // that work.
    return ::openat(folder, name.constData(), kReadFlags);
#endif
}

} // namespace
#endif

int AllData::openRegularFile(const QByteArray& encodedPath)
{
#ifdef Q_OS_UNIX
    // Links in the name are followed here, once. The file is then reached from
    // the root through no link, and opened only once it is seen to be the
    // regular file found: never a link (a name or folder swapped for one is not
    // followed) nor another file put in its place.
    char* resolved = ::realpath(encodedPath.constData(), nullptr);
    // With a null buffer realpath allocates the result, so it is copied and freed at once.
    if (!resolved)
        return -1;
    const QByteArray target(resolved);
    ::free(resolved);
    struct stat checked;
    // lstat, because the resolved path should hold no link any more; one found here appeared since
    // and is refused.
    if (::lstat(target.constData(), &checked) != 0 || !S_ISREG(checked.st_mode))
        return -1;
    if (fileStepHook)
        fileStepHook(FileStep::Checked);
    QByteArray name;
    const int folder = openFolderOf(target, &name);
    if (folder < 0)
        return -1;
    const int fd = openCheckedFile(folder, name, checked);
    ::close(folder);
    if (fd < 0)
        return -1;
    struct stat st;
    // Repeats the test on the open descriptor, which also covers the ways of opening that went by
    // name.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !sameFile(st, checked)) {
        ::close(fd);
        return -1;
    }
    return fd;
#else
    Q_UNUSED(encodedPath);
    return -1;
#endif
}

#ifdef Q_OS_UNIX
namespace {
bool sameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The same file, as it was: a write, a truncation or a replacement of the
// name in between shows in one of these.
bool unchanged(const struct stat& before, const struct stat& after)
{
    // The change time is compared too, since the modification time can be set back after a write.
    // A change of permissions therefore also counts as a change.
    return before.st_dev == after.st_dev && before.st_ino == after.st_ino && before.st_size == after.st_size
        && sameTime(before.st_mtim, after.st_mtim) && sameTime(before.st_ctim, after.st_ctim);
}
} // namespace
#endif

// The caller keeps ownership of fd. A file longer than limit is cut off and still gives true, so a
// caller that needs the whole file must compare sizes.
bool AllData::readOpenedFile(int fd, const QByteArray& encodedPath, qint64 limit, QByteArray* bytes)
{
    bytes->clear();
#ifdef Q_OS_UNIX
    struct stat before;
    if (::fstat(fd, &before) != 0 || !S_ISREG(before.st_mode) || limit < 0)
        return false;
    // One byte more than the file holds tells a file that grew meanwhile.
    const qint64 wanted = qMin(limit, qint64(before.st_size) + 1);
    if (wanted > qint64(std::numeric_limits<int>::max()))
        return false;
    QByteArray read(int(wanted), Qt::Uninitialized);
    qint64 got = 0;
    // One read may deliver less than asked, so the loop runs until the buffer is full or the file
    // ends; a call interrupted by a signal is repeated.
    while (got < read.size()) {
        const ssize_t n = ::read(fd, read.data() + got, size_t(read.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += n;
    }
    // Cuts off the uninitialised rest: a 91-byte file read with limit 92 fills 91 bytes.
    read.truncate(int(got));
    if (fileStepHook)
        fileStepHook(FileStep::Read);
    struct stat after;
    struct stat named;
    // Checks the descriptor for writes during the read, and the name for a replacement that the
    // descriptor can't show. stat follows links, as the name given may be one.
    if (::fstat(fd, &after) != 0 || !unchanged(before, after) || ::stat(encodedPath.constData(), &named) != 0
        || !unchanged(before, named))
        return false;
    *bytes = read;
    return true;
#else
    Q_UNUSED(fd);
    Q_UNUSED(encodedPath);
    Q_UNUSED(limit);
    return false;
#endif
}

bool AllData::readFormatFile(const QString& path, int size, QByteArray* bytes)
{
    bytes->clear();
    const QFileInfo info(path);
    if (!info.isFile() || info.size() != size)
        return false;
#ifdef Q_OS_UNIX
    // The name may have been replaced since it was looked at: open without
    // waiting for a writer and look at what was opened.
    const QByteArray encoded = QFile::encodeName(path);
    const int fd = openRegularFile(encoded);
    if (fd < 0)
        return false;
    // Taken from the descriptor, so the size belongs to the file opened and not to whatever the
    // name stands for by now.
    struct stat st;
    QByteArray read;
    // One byte more than the format tells a file that grew meanwhile.
    const bool ok = ::fstat(fd, &st) == 0 && st.st_size == size && readOpenedFile(fd, encoded, qint64(size) + 1, &read);
    ::close(fd);
    if (!ok || read.size() != size)
        return false;
#else
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Asking for one byte more than size makes a file that grew come out too long and fail the
    // comparison.
    const QByteArray read = file.read(qint64(size) + 1);
    if (file.error() != QFileDevice::NoError || read.size() != size)
        return false;
#endif
    *bytes = read;
    return true;
}

bool AllData::saveFormatFile(const QString& path, const QByteArray& bytes)
{
    // Only a regular file is replaced; a folder, device or pipe is left alone.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // commit() does not see a failure of the buffer's last write (a size limit,
    // a full disk): flush first and look.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        // After cancelWriting, commit discards the temporary file instead of renaming it over the
        // target.
        file.cancelWriting();
        file.commit();
        return false;
    }
    // The rename happens here, so its result decides whether the new content is in place.
    return file.commit();
}
