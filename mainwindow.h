#ifndef MAINWINDOW_H
#define MAINWINDOW_H

// The program's only top-level window: menus, page stack, level strip,
// status bar with the MP3 bar and the link icon, busy overlay, the dialogs,
// and the connection to the link object.
//
// The functions are split over two files:
//   mainwindow.cpp       construction, menus, wiring, navigation, overlay,
//                        MP3 bar, link mode, language switch, menu dialogs;
//   mainwindow_link.cpp  the connection session: connect/disconnect sequence,
//                        watchdog and heartbeat, close handling;
//   mainwindow_console.cpp  the dispatcher of every console message and the
//                        window's reactions to them.
// Functions marked [link] below are defined in one of the last two.

#include <QMainWindow>
#include <QPointer>
#include <QByteArray>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include "echoes.h"

class QAction;
class QActionGroup;
class QButtonGroup;
class QCloseEvent;
class QEvent;
class QLabel;
class QMenu;
class QResizeEvent;
class QStackedLayout;
class QTimer;
class QToolButton;
class QTranslator;

class MainView;
class M_SelectView;
class Vondal_TitelAllLevel;
class M_FeedBackDialog;
class DCA;
class Load_Save;

namespace Ui {
class MainWindow;
}

class MainWindow : public QMainWindow
{
    Q_OBJECT

    // Test-side class that may read the window's internals.
    friend class MainWindowProbe;

public:
    // Step of the connection session, the one state of the link. AwaitingClose:
    // a connect waits for the link of the last session to close. Loading is the
    // connect sequence's dump; AwaitingState and AwaitingUpload wait, while
    // connected, for a recalled or uploaded state (or a dump asked for again).
    // The window waits, under the busy overlay, in every step but Idle and Online.
    enum class LinkStep {
        Idle, AwaitingClose, Searching, Identifying, Requesting, Loading, AwaitingState, AwaitingUpload, Online
    };
    Q_ENUM(LinkStep)

    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // Stores the installed translator (not owned) and the language index;
    // checks the matching language action.
    void setTranslator(QTranslator* translator, int index);
    // The scene, DCA and feedback dialogs, built on first use.
    Load_Save* scenes();
    DCA* dcaGroups();
    // The workspace page, built after the first paint or on first use.
    MainView* workspace();
    M_FeedBackDialog* feedbackSuppressor();

signals:
    // (expected acknowledgement, frame) towards the link's onWrite.
    void CommunicationWrite(QByteArray check, QByteArray data);
    // [link] emitted after an effect data block.
    void FxModeChange();
    // Status poll, sent without acknowledgement.
    void IoWrite(QByteArray data);
    // [link] emitted after every status block.
    void vumeterChange();
    // [link] open a serial port / a TCP target.
    void Init(QString port);
    void Init(QString ip, int port);
    // [link] close the link.
    void commclose();
    // [link] (code, channel, index) after a console echo was stored.
    void setSynchronized_sign(int code, int channel = -1, int index = 0);
    // [link] The session went into another step.
    void linkStepChanged(MainWindow::LinkStep step);
    // The overlay came up (true) or went (false).
    void busyChanged(bool busy);

public slots:
    // A second instance started: bring the window to the front.
    void activateWindow();

protected slots:
    void CommInitStatus(int status);                 // [link]
    void interfaceEnabled(bool enable);
    void SetNetWork();
    void About();
    void interfaceMenu(QAction* action);
    void LinkMode(QAction* action);
    // Channel 0-21: its editor on the workspace; 37-42: the DCA dialog.
    void enterInterface(int num);
    void CommunicationCheckout(int code);            // [link]
    void CommunicationData(QByteArray payload);      // [link] (incl. ping answer)
    void action_Language(QAction* action);
    void MP3_ButtonSlot(int num);
    void Mp3ShowMode(bool show);
    void Mp3PlayMode(int mode);
    void timeDetectionConnStatus();                  // [link] heartbeat tick
    void Mp3CurrentStatus(int status);
    void enterSelectWindow();
    void CommunicationDetection();                   // [link] watchdog fired

private slots:
    void Actoin_Connect();                           // [link] connect / disconnect
    void Actoin_Save();
    void Actoin_Load();
    // [link] A recall or an upload was sent: busy until the console's state is applied.
    // request: the recall, or the dump request sent behind the upload; only an
    // answer once it is acknowledged ends the wait. Without one the request has
    // reached the console already.
    void awaitState(bool upload);
    void awaitState(bool upload, QByteArray request);
    // [link] The console acknowledged a frame; it may be the request a wait is for.
    // transmissions: the copies the link sent of it, each of which may be
    // answered; 0 when not reported.
    void requestAcknowledged(QByteArray frame);
    void requestAcknowledgedAfter(QByteArray frame, int transmissions);
    // [link] A frame went out once more: while the request is not acknowledged
    // the limit starts again, so the link's own give-up comes first.
    void requestResent(QByteArray frame);
    // [link] An effect preset recalled or a preset file uploaded on the engine of
    // channel: busy until the console's effect section of that engine is in.
    // request: the frame the section answers.
    void awaitEffects(int channel, QByteArray request);
    // [link] The link closed after the disconnect; unacknowledged: changes the
    // console never acknowledged.
    void linkDrained(int unacknowledged);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The constructor's steps, in this order.
    void buildMenus();
    void buildPages();
    void wire();
    void buildOverlay();
    void buildStatusBar();
    void initData();
    void loadNetSettings();
    void retranslate();
    // The overlay up with text and the window disabled, or the overlay gone and
    // the window enabled; only setLinkStep calls them.
    void showBusy(const QString& text);
    void hideBusy();
    // Disabling the window takes the focus; enabling it again gives the focus
    // back to the control that had it, with what was typed there.
    void enableWindow(bool enable);
    void setLinkModeChecks(int mode);
    void setMp3ButtonStyle(QToolButton* button, const QString& image, int width = 20);
    // Scene dialog in mode 100 (recall) or 200 (store), only while connected.
    void openSceneDialog(int mode);

    // Connection, supervision and console messages (mainwindow_link.cpp)
    // Also [link]: CommInitStatus, CommunicationCheckout, CommunicationData,
    // timeDetectionConnStatus, CommunicationDetection, Actoin_Connect.
    // Before any TCP connect the target must pass IniConfig::validTarget
    // (iniconfig.h); an invalid one takes the "conn err!" path.
protected:
    // Asks "是否要退出程序？"; on Yes sends the disconnect request if a device is open.
    void closeEvent(QCloseEvent* event) override;
private:
    void tryNextPort();
    // The connect action's search: serial candidates, then TCP.
    void startSearch();
    // The pages and dialogs from a new state; afterUpload: the operator's own upload.
    void refreshAfterLoad(bool afterUpload);
    void reloadWorkspace();
    // The effect section of engine 0 or 1 (FX1, FX2); any other index stores nothing.
    void parseFxBlock(int engine, const QByteArray& section);
    void parseStatus(const QByteArray& block);
    void parseMp3Info(const QByteArray& info);

    // Console messages are taken only in the steps that wait for them.
    LinkStep linkStep = LinkStep::Idle;
    // Goes into step; the overlay, busyChanged and the window's enabled state
    // follow from it. overlay: the text of a waiting step, null to keep the
    // text shown.
    void setLinkStep(LinkStep step, const QString& overlay = QString());
    // A link step the watchdog guards.
    bool stepUnderWay() const;
    // The console has accepted the link (Loading, awaiting a state, Online).
    bool isConnected() const;
    // A dump or a state is on its way while connected.
    bool stateAwaited() const;
    void awaitDumpAgain(const QString& overlay);
    void requestDump();
    // A state from the console has been applied: the end of a dump, or the state
    // of the recalled scene (-1 for a dump). It ends the wait it answers.
    void stateApplied(bool dump, int scene);
    // What the console sent may answer the wait under way.
    enum class Answer { Dump, Scene, Effects };
    void answerCame(Answer kind, int which);
    // A new wait for request's answers (an empty request has reached the console
    // already); the step is the caller's.
    void beginWait(Answer kind, int which, const QByteArray& request);
    // A step in which the console's answer to a request is awaited.
    bool awaitsAnswer() const;
    void acknowledgeRequest(const QByteArray& frame, int transmissions);
    // An answer came and the request is acknowledged: the wait ends once every
    // copy sent is answered; each further answer is waited for a resend interval
    // after the one before (and lateAnswerMs more), never past the wait's limit.
    void awaitFurtherAnswers();
    void endStateWait();
    // The queued changes and the disconnect request go out before the link closes.
    void closeAfterQueue();
    // A box a console message opens: shown unless one with the same text is open
    // already, so that a repeat never stacks another. False when not shown.
    bool tellOnce(const QString& text, const std::function<void(const QString&)>& show);
    void sendCommand(int type, int channel, int index = -1, int value = -1);
    void sendStatusPoll();
    void sendDisconnect();
    void setConnectedTitle(bool on);
    void dropConnection();
    void clearMeters();
    void lostLink();
    void tcpFailed();
    void identityAnswer(const QByteArray& payload);
    void linkStatus(const QByteArray& payload);
    void endOfDump(const QByteArray& payload);
    void dataBlock(const QByteArray& payload);
    void fxDataBlock(const QByteArray& payload);
    // Emits setSynchronized_sign for what a stored message changed.
    void announce(const std::optional<echoes::Change>& change);
    void copyResult(const QByteArray& payload);
    void stereoLink(const QByteArray& payload);
    void linkModeMessage(const QByteArray& payload);
    void eqReset(const QByteArray& payload);
    // The blocks the console changed while frames built before were on their way.
    void resendBlocks();
    void consoleWroteBlocks();
    // End of connection section.

private:
    Ui::MainWindow* ui = nullptr;
    QTranslator* translator = nullptr;
    int languageIndex = 0;
    QTimer* watchdog = nullptr;
    MainView* mainView = nullptr;
    M_SelectView* selectView = nullptr;
    QTimer* heartbeat = nullptr;
    QStackedLayout* pageStack = nullptr;
    QStackedLayout* stripStack = nullptr;
    QLabel* timeLabel = nullptr;
    QLabel* fileCountLabel = nullptr;
    QLabel* separatorLabel = nullptr;
    QLabel* songLabel = nullptr;
    // Widest the song label grows; a longer name is elided.
    enum { SongLabelRoom = 360 };
    QLabel* busyOverlay = nullptr;
    // The overlay is up: the session waits in a step other than Idle and Online.
    bool busy = false;
    QPointer<QWidget> focusBeforeDisabled;
    QLabel* linkIcon = nullptr;
    QButtonGroup* mp3Buttons = nullptr;
    QToolButton* prevButton = nullptr;
    QToolButton* nextButton = nullptr;
    QToolButton* playButton = nullptr;
    QToolButton* playModeButton = nullptr;
    QToolButton* recordButton = nullptr;
    int mp3Status = -1;
    QActionGroup* languageGroup = nullptr;
    QActionGroup* dialogGroup = nullptr;
    QAction* feedbackAction = nullptr;
    QAction* dcaAction = nullptr;
    // The connect action's search.
    struct Search
    {
        // Kind of the link last opened: -1 none yet, 0 serial, 1 TCP.
        int transport = -1;
        // Serial candidates not tried yet.
        QStringList ports;
    };
    Search search;
    // After a disconnect, until the link has closed: the changes queued before
    // it are still on their way. A connect meanwhile waits for the close.
    bool draining = false;
    // The console ended the link: what its close dropped is still to be told.
    bool lossUntold = false;
    // The operator quit while connected: the window closes once the link has.
    enum class Quit { No, Draining, Closing };
    Quit quit = Quit::No;
    // What ends the wait for the connect sequence's dump, a dump asked for
    // again, a recalled or an uploaded state, or an engine's effect section.
    struct StateWait
    {
        Answer answer = Answer::Dump;
        // Scene: the scene recalled, -1 any; Effects: the engine's channel.
        int which = -1;
        // The console is starting its DSP: any end of a dump answers at once.
        bool anyDump = false;
        QByteArray request;
        // How long the link waits for the request's acknowledgement before it
        // sends it again: its copies' answers come that far apart.
        int resendMs = 0;
        bool acknowledged = false;
        int transmissions = 0; // copies of the request sent; 0 not reported
        int answers = 0;
        int answersBeforeAck = 0;
        QElapsedTimer sinceAck;
        QElapsedTimer sinceAnswer; // since the latest answer
        // The answers the copies sent may bring, once acknowledged.
        int expected() const;
    };
    StateWait stateWait;
    // Ends a wait whose request is answered once copies sent later may still be.
    QTimer* lateAnswers = nullptr;
    // Texts of the boxes console messages have open.
    QStringList openNotices;
    Vondal_TitelAllLevel* levelStrip = nullptr;
    QAction* connectAction = nullptr;
    QAction* networkAction = nullptr;
    QAction* aboutAction = nullptr;
    QAction* loadAction = nullptr;
    QAction* saveAction = nullptr;
    QMenu* linkModeMenu = nullptr;
    QAction* linkMode12Action = nullptr;
    QAction* linkMode17Action = nullptr;
    QMenu* systemMenu = nullptr;
    QMenu* languageMenu = nullptr;
    QAction* chineseAction = nullptr;
    QAction* englishAction = nullptr;
    DCA* dcaDialog = nullptr;
    M_FeedBackDialog* feedbackDialog = nullptr;
    Load_Save* sceneDialog = nullptr;
    // A language change reached the window since it was built.
    bool languageChanged = false;
    bool workspaceScheduled = false;
    // The widget that the workspace follows in the focus chain.
    QPointer<QWidget> workspaceFocusAnchor;
};

#endif // MAINWINDOW_H
