#ifndef CONSOLEMODEL_H
#define CONSOLEMODEL_H

// The console itself: its records are the parameter store's tables (in the
// emulator process AllData's globals are the console's own state). It applies
// what the PC sends and answers as the console does; it does no I/O.

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QVector>

class ConsoleModel
{
public:
    // A connect step the console never answers.
    enum Stall { StallNone, StallIdentity, StallConnect, StallDump };

    struct Options
    {
        QByteArray identity = QByteArray("\x12\x16", 2); // bytes after F7
        bool refuseLink = false;  // link status F1 F0 7E
        Stall stall = StallNone;
        bool shortDump = false;   // the end-of-dump block cut short
        bool echo = true;         // echo applied parameter commands
        bool mp3Present = true;
    };

    // MP3 player status as reported.
    enum PlayerStatus { Playing = 1, Paused = 2, Recording = 3, Stopped = 4 };

    enum { SceneCount = 100, PresetCount = 40, FactoryPresets = 20 };

    ConsoleModel();

    void setOptions(const Options& o);
    const Options& options() const { return opts; }

    // Factory state: defaults, scenes, effect presets, player.
    void reset();
    // Every record field to a random value of its wire range; stereo links stay
    // consistent pairs.
    void randomize(quint32 seed);

    // Applies one payload from the PC and returns the console's answers in order.
    QList<QByteArray> handle(const QByteArray& payload);

    // Status reports are wanted once the PC polled and until it disconnects.
    bool statusWanted() const { return statusOn; }
    void endSession() { statusOn = false; }

    QByteArray stateDump() const;            // the dump layout
    QByteArray stateImage() const;           // whole-state image of the records
    bool applyStateImage(const QByteArray& image); // false: refused, nothing changed
    QByteArray statusBlock() const;          // F2 F5 ...: meters and player
    void updateMeters();                     // next meter readings into the level fields
    void advance(int ms);                    // player clock

    // Console-side change: validates, applies and returns the echo, or an empty
    // array with *error set. values as the echo layout needs them (frequencies whole).
    QByteArray makeEcho(int code, int channel, int index, const QList<int>& values, QString* error);
    // A random console-side change of a parameter the PC mirrors; applied.
    QByteArray randomEcho();
    void seedRandom(quint32 seed) { rng.seed(seed); }

    int playerStatus() const { return player.status; }
    int playerTrack() const { return player.current; }
    int playerTime() const { return player.time; }
    int playerFiles() const { return player.files.size(); }
    int trackLength(int track) const;
    QByteArray scene(int n) const;           // 1..100

    int mainLevelL = 0;
    int mainLevelR = 0;

private:
    QList<QByteArray> handleSystem(const QByteArray& p);
    // Applies a parameter command of the both-ways codes; false when invalid.
    bool applyParameter(const QByteArray& p);
    bool applyPcOnly(const QByteArray& p);
    QList<QByteArray> dumpSequence() const;
    QByteArray fxBlockReply(int channel) const;
    QList<QByteArray> handleDataBlock(const QByteArray& p);
    QList<QByteArray> handleCopy(const QByteArray& p);
    bool stereoLink(int channel, int partner);
    bool eqReset(int channel);
    void mp3Command(int button);
    void nextTrack(int step);
    void presetSection(int fx, int number, QByteArray* section) const;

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
    bool statusOn = false;
    QVector<QByteArray> scenes;
    QVector<QByteArray> userPresets[2]; // 46-byte effect bodies of presets 21-40
    Player player;
    int meterStep = 0;
    QRandomGenerator rng;
};

#endif // CONSOLEMODEL_H
