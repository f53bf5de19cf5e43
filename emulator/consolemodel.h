#ifndef CONSOLEMODEL_H
#define CONSOLEMODEL_H

// The console itself: its own records (ConsoleState), the rules it applies
// to what the PC sends and the answers it gives. It does no I/O.

#include "consolestate.h"

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QVector>

#include <vector>

class ConsoleModel
{
public:
    // A connect step the console never answers.
    enum Stall { StallNone, StallIdentity, StallConnect, StallDump };

    struct Options
    {
        QByteArray identity = QByteArray("\x12\x16", 2); // bytes after F7
        bool refuseLink = false;       // link status F1 F0 7E
        Stall stall = StallNone;
        bool shortDump = false;        // the end-of-dump block cut short
        bool echo = true;              // echo applied parameter commands
        bool mp3Present = true;
        bool shortUpload = false;      // also take a whole-state image without the extras
        bool dumpAfterUpload = false;  // answer a whole-state upload with the dump
        bool uploadLinksOnly = false;  // an upload dissolves the links and changes nothing else
        bool dspStart = false;         // the first dump request finds the DSP starting
        bool updateFails = false;      // the dump request is answered with a failed update
        bool fxDuringDump = false;     // an effect block inside the first dump sequence
    };

    // Frames refused or ignored by the console.
    struct Counters
    {
        int wrongLength = 0; // parameter or block of the wrong length
        int offline = 0;     // parameter frames before the link is up or after F0 00
        int invalid = 0;     // channel, index or value the console does not have
    };

    // MP3 player status as reported.
    enum PlayerStatus { Playing = 1, Paused = 2, Recording = 3, Stopped = 4 };

    enum { SceneCount = 100, PresetCount = 40, FactoryPresets = 20, FxBodySize = 46 };

    ConsoleModel();

    void setOptions(const Options& o);
    const Options& options() const { return opts; }

    // Factory state: records, scenes, effect presets, player.
    void reset();
    // Every record field to a random value of its wire range; stereo links stay
    // consistent pairs.
    void randomize(quint32 seed);

    // Applies one payload from the PC and returns the console's answers in order.
    // One the console's own panel makes (fromPc false) changes exactly what it names.
    QList<QByteArray> handle(const QByteArray& payload, bool fromPc = true);

    // Status reports are wanted once the PC polled and until it disconnects.
    bool statusWanted() const { return statusOn; }
    bool linkUp() const { return linked; }
    void endSession();

    ConsoleState& state() { return st; }
    const ConsoleState& state() const { return st; }
    Counters counters() const { return count; }

    QByteArray stateDump() const;            // the dump layout
    QByteArray stateImage() const;           // whole-state image of the records
    QByteArray records() const;              // the records as held in memory (ConsoleState::records)
    QByteArray statusBlock() const;          // F2 F5 ...: meters and player
    void updateMeters();                     // next meter readings into the level fields
    void advance(int ms);                    // player clock

    // Console-side messages.
    QByteArray fxReport(int channel, int part) const; // F2 A0 c part ...; empty for a bad part
    QByteArray eqGainsReport(int channel) const;      // F2 09 c 01 ...; empty for a bad channel
    int pcLinkType() const { return pcIdentity; }     // k of the PC's last F7 0C k, -1 none

    // Console-side change: validates, applies and returns the echo, or an empty
    // array with *error set. values as the echo layout needs them (frequencies
    // whole); a value of Keep is the console's own at the time.
    enum { Keep = -1 };
    QByteArray makeEcho(int code, int channel, int index, const QList<int>& values, QString* error);
    // A random console-side change of a parameter the PC mirrors; applied.
    QByteArray randomEcho();
    void seedRandom(quint32 seed) { rng.seed(seed); }

    int playerStatus() const { return player.status; }
    int playerTrack() const { return player.current; }
    int playerTime() const { return player.time; }
    int playerFiles() const { return player.files.size(); }
    int trackLength(int track) const;
    const ConsoleState& scene(int n) const;  // 1..100

    int mainLevelL = 0;
    int mainLevelR = 0;

private:
    QList<QByteArray> handleSystem(const QByteArray& p);
    // A parameter command: applied and its echo rebuilt from the records, or
    // empty. fromPc: sent by the PC, not made on the console.
    QByteArray applyParameter(const QByteArray& p, bool fromPc);
    bool applyPcOnly(const QByteArray& p);
    QList<QByteArray> dumpSequence() const;
    QList<QByteArray> dumpRequest();
    QList<QByteArray> handleDataBlock(const QByteArray& p);
    QList<QByteArray> handleUpload(const QByteArray& p);
    QList<QByteArray> handleCopy(const QByteArray& p);
    QList<QByteArray> handleStereoLink(const QByteArray& p);
    bool eqReset(int channel);
    void clearLinks();
    void copyToPartner(int from, int to);
    void mp3Command(int button);
    void nextTrack(int step);
    QByteArray presetBody(int fx, int number) const;
    QList<QByteArray> refuse(int* counter) { ++*counter; return {}; }

    struct Player
    {
        int status = Stopped;
        int current = 1;
        int time = 0;
        int elapsedMs = 0;
        QStringList files;
        int recordings = 0;
    };

    Options opts;
    ConsoleState st;
    Counters count;
    bool statusOn = false;
    bool linked = false;
    int dumpRequests = 0;   // in this session
    int pcIdentity = -1;
    std::vector<ConsoleState> scenes;
    QVector<QByteArray> userPresets[2]; // effect bodies of presets 21-40
    Player player;
    int meterStep = 0;
    mutable QRandomGenerator rng;
};

#endif // CONSOLEMODEL_H
