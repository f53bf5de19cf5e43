/*
 * Builds the main window and ties the user's actions to the console link. The constructor makes
 * the menus, the overview page, the level strip, the status bar and the busy overlay; the
 * workspace and the larger dialogs are built on first use and kept. Outgoing frames leave as
 * CommunicationWrite, or as IoWrite when they are sent once, and reach
 * CommunicationExecute::onWrite(); its answers come back through the connections made in wire().
 * AllData and DeviceState hold the values that the window shares with pages and dialogs. What is
 * built late has missed earlier events, so its builder hands over the language, busy and online
 * state.
 */
#include "mainwindow.h"
#include "blockframes.h"
#include "fieldhold.h"
#include "ui_mainwindow.h"

#include "alldata.h"
#include "communicationexecute.h"
#include "dabout.h"
#include "dca.h"
#include "iniconfig.h"
#include "load_save.h"
#include "m_feedbackdialog.h"
#include "m_selectview.h"
#include "mainview.h"
#include "networkdialog.h"
#include "titelalllevel.h"

#include <QAction>
#include <QActionGroup>
#include <QButtonGroup>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include "prompts.h"
#include <QResizeEvent>
#include <QStackedLayout>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>

#include "latebuild.h"

using communication::CommunicationExecute;

namespace {
// Second argument of buildCommand() for the play-mode frame; the other MP3 buttons build their
// frame without it.
const int kMp3Channel = 30;
}

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent)
    , ui(new Ui::MainWindow)
{
    ui->setupUi(this);

    // Set before buildPages(), because initData() joins the model name and the version into the
    // window title.
    AllData::appVersion = QStringLiteral("3.0.2");
    DeviceState::buildDate = QStringLiteral("2023.6.13");
    AllData::modelName = QStringLiteral("Brelt");

    // The window is still hidden, so this only records the state that it takes when main() shows
    // it.
    setWindowState(Qt::WindowMaximized);
    setWindowIcon(QIcon(QStringLiteral(":/new/prefix1/image/Tarvin.ico")));

    // These steps depend on each other: initData(), run by buildPages(), hides an action that
    // buildMenus() creates, and wire() connects the overview and the level strip that buildPages()
    // creates.
    buildMenus();
    buildPages();
    wire();
    loadNetSettings();
    // The link mode the defaults hold.
    setLinkModeChecks(AllData::linkMode);
    // resizeEvent() uses the overlay without a null check, so it has to exist before the window
    // receives its first resize event.
    buildOverlay();
    buildStatusBar();
    // Source captions, so that the menus read even with an empty translator.
    retranslate();
}

// The menu bar, left to right, and what its entries call; retranslate() sets
// the captions.
void MainWindow::buildMenus()
{
    QMenuBar* bar = menuBar();
    connectAction = new QAction(this);
    loadAction = new QAction(this);
    saveAction = new QAction(this);
    linkModeMenu = new QMenu(this);
    linkMode12Action = new QAction(this);
    linkMode17Action = new QAction(this);
    feedbackAction = new QAction(this);
    dcaAction = new QAction(this);
    systemMenu = new QMenu(this);
    networkAction = new QAction(this);
    languageMenu = new QMenu(this);
    chineseAction = new QAction(this);
    englishAction = new QAction(this);
    aboutAction = new QAction(this);

    connectAction->setObjectName(QStringLiteral("connectAction"));
    loadAction->setObjectName(QStringLiteral("loadAction"));
    saveAction->setObjectName(QStringLiteral("saveAction"));
    linkModeMenu->setObjectName(QStringLiteral("linkModeMenu"));
    linkMode12Action->setObjectName(QStringLiteral("linkMode12Action"));
    linkMode17Action->setObjectName(QStringLiteral("linkMode17Action"));
    feedbackAction->setObjectName(QStringLiteral("feedbackAction"));
    dcaAction->setObjectName(QStringLiteral("dcaAction"));
    systemMenu->setObjectName(QStringLiteral("systemMenu"));
    networkAction->setObjectName(QStringLiteral("networkAction"));
    languageMenu->setObjectName(QStringLiteral("languageMenu"));
    chineseAction->setObjectName(QStringLiteral("chineseAction"));
    englishAction->setObjectName(QStringLiteral("englishAction"));
    aboutAction->setObjectName(QStringLiteral("aboutAction"));

    // The two link modes are in no exclusive group, so a click toggles just the clicked entry.
    // LinkMode() therefore sets both ticks again, whichever way its question is answered.
    linkMode12Action->setCheckable(true);
    linkMode17Action->setCheckable(true);
    chineseAction->setCheckable(true);
    englishAction->setCheckable(true);

    bar->addAction(connectAction);
    bar->addAction(loadAction);
    bar->addAction(saveAction);
    linkModeMenu->addAction(linkMode12Action);
    linkModeMenu->addAction(linkMode17Action);
    bar->addMenu(linkModeMenu);
    bar->addAction(feedbackAction);
    bar->addAction(dcaAction);
    systemMenu->addAction(networkAction);
    languageMenu->addAction(chineseAction);
    languageMenu->addAction(englishAction);
    systemMenu->addMenu(languageMenu);
    systemMenu->addAction(aboutAction);
    bar->addMenu(systemMenu);

    // The group serves to bring both actions into one slot, interfaceMenu(), which tells them
    // apart by pointer.
    dialogGroup = new QActionGroup(this);
    dialogGroup->setExclusive(false);
    dialogGroup->addAction(dcaAction);
    dialogGroup->addAction(feedbackAction);

    connect(connectAction, SIGNAL(triggered()), this, SLOT(Actoin_Connect()));
    connect(loadAction, SIGNAL(triggered()), this, SLOT(Actoin_Load()));
    connect(saveAction, SIGNAL(triggered()), this, SLOT(Actoin_Save()));
    connect(linkModeMenu, SIGNAL(triggered(QAction*)), this, SLOT(LinkMode(QAction*)));
    connect(networkAction, SIGNAL(triggered()), this, SLOT(SetNetWork()));
    connect(aboutAction, SIGNAL(triggered()), this, SLOT(About()));
    connect(dialogGroup, SIGNAL(triggered(QAction*)), this, SLOT(interfaceMenu(QAction*)));

    // Being exclusive, the group moves the tick by itself. It also reports a click on the entry
    // that is ticked already, which is why action_Language() compares with languageIndex.
    languageGroup = new QActionGroup(this);
    languageGroup->setExclusive(true);
    languageGroup->addAction(chineseAction);
    languageGroup->addAction(englishAction);
    connect(languageGroup, SIGNAL(triggered(QAction*)), this, SLOT(action_Language(QAction*)));
}

// The page stack with the overview (the workspace comes later) and the level
// strip.
void MainWindow::buildPages()
{
    pageStack = new QStackedLayout(ui->widget_mainView);
    pageStack->setContentsMargins(0, 0, 0, 0);
    // The workspace comes first in the stack and here in the focus chain; it is built later.
    workspaceFocusAnchor = previousInFocusChain();

    stripStack = new QStackedLayout(ui->widget_titelLevel);
    stripStack->setContentsMargins(0, 0, 0, 0);

    // Creates selectView and levelStrip, so it needs pageStack before it and has to precede the
    // strip's insertion below. It also follows the taking of the focus anchor, which would
    // otherwise fall on a widget of the overview.
    initData();

    stripStack->addWidget(levelStrip);
    stripStack->setCurrentWidget(levelStrip);
}

// The pages and the window with the link, and the two timers.
void MainWindow::wire()
{
    CommunicationExecute* link = CommunicationExecute::getInstance();

    // Both senders must exist by now: connect() with a null sender only prints a warning, and the
    // signal would stay without effect.
    connect(levelStrip, SIGNAL(enterMain()), this, SLOT(enterSelectWindow()));
    connect(levelStrip, SIGNAL(enterInterface(int)), this, SLOT(enterInterface(int)));
    connect(this, SIGNAL(vumeterChange()), levelStrip, SLOT(setLevelValue()));
    connect(selectView, SIGNAL(enterInterface(int)), this, SLOT(enterInterface(int)));
    connect(this, SIGNAL(vumeterChange()), selectView, SLOT(UpdateVumeter()));
    connect(selectView, SIGNAL(CommunicationWrite(QByteArray,QByteArray)),
            link, SLOT(onWrite(QByteArray,QByteArray)));
    connect(this, SIGNAL(setSynchronized_sign(int,int,int)), selectView, SLOT(setSynchronized(int,int,int)));
    connect(this, SIGNAL(CommunicationWrite(QByteArray,QByteArray)),
            link, SLOT(onWrite(QByteArray,QByteArray)));
    connect(this, SIGNAL(commclose()), link, SLOT(Close()));
    connect(this, SIGNAL(Init(QString)), link, SLOT(init(QString)));
    connect(this, SIGNAL(Init(QString,int)), link, SLOT(init(QString,int)));
    // The one-argument onWrite() takes a bare frame, while CommunicationWrite passes the value of
    // AllData::getCheck() along with it. MP3_ButtonSlot() shows when each is used.
    connect(this, SIGNAL(IoWrite(QByteArray)), link, SLOT(onWrite(QByteArray)));
    connect(link, SIGNAL(InitStatus(int)), this, SLOT(CommInitStatus(int)));
    connect(link, SIGNAL(response(QByteArray)), this, SLOT(CommunicationData(QByteArray)));
    connect(link, SIGNAL(exception_signals(int)), this, SLOT(CommunicationCheckout(int)));
    connect(link, SIGNAL(drainEnded(int)), this, SLOT(linkDrained(int)));
    // A field the console does not echo is the operator's until the console has its frame.
    connect(link, &CommunicationExecute::acknowledged, this, [](const QByteArray& frame) { FieldHold::acknowledged(frame); });
    // A block frame merged into a newer one is never sent; one sent n times is echoed n times.
    connect(link, &CommunicationExecute::replaced, this, [this](const QByteArray& frame) {
        // The table learns of the replaced frame before resendBlocks() runs, so that the resend
        // starts from the new state. The acknowledgement handler below keeps the same order.
        BlockFrames::ofTables().replaced(frame);
        resendBlocks();
    });
    connect(link, &CommunicationExecute::acknowledgedAfter, this, [this](const QByteArray& frame, int transmissions) {
        BlockFrames::ofTables().acknowledged(frame, transmissions);
        resendBlocks();
    });

    // The timers are created and connected here but not started.
    heartbeat = new QTimer(this);
    watchdog = new QTimer(this);
    connect(heartbeat, SIGNAL(timeout()), this, SLOT(timeDetectionConnStatus()));
    connect(watchdog, SIGNAL(timeout()), this, SLOT(CommunicationDetection()));
    lateAnswers = new QTimer(this);
    // One timeout for each start. The answer may have come in the meantime, so the handler asks
    // awaitsAnswer() again before it ends the wait.
    lateAnswers->setSingleShot(true);
    connect(lateAnswers, &QTimer::timeout, this, [this] {
        if (awaitsAnswer())
            endStateWait();
    });
    // The requests the waits are for: their acknowledgements and copies.
    connect(link, SIGNAL(acknowledgedAfter(QByteArray,int)), this, SLOT(requestAcknowledgedAfter(QByteArray,int)));
    connect(link, SIGNAL(acknowledged(QByteArray)), this, SLOT(requestAcknowledged(QByteArray)));
    connect(link, SIGNAL(resent(QByteArray)), this, SLOT(requestResent(QByteArray)));
}

// The busy overlay, hidden.
void MainWindow::buildOverlay()
{
    // A direct child of the window in no layout, so that it can cover the whole window. Its size
    // is therefore kept by hand, here, in showBusy() and in resizeEvent().
    busyOverlay = new QLabel(this);
    busyOverlay->setObjectName(QStringLiteral("busyOverlay"));
    QFont overlayFont = busyOverlay->font();
    overlayFont.setPointSize(20);
    overlayFont.setBold(true);
    overlayFont.setWeight(75);
    busyOverlay->setFont(overlayFont);
    busyOverlay->setGeometry(0, 0, width(), height());
    busyOverlay->setAlignment(Qt::AlignCenter);
    busyOverlay->setStyleSheet(QStringLiteral("QLabel{background-color: rgb(0,0,0,200);color:rgb(255,255,255)}"));
    busyOverlay->hide();
}

// The status bar with the MP3 bar and the link icon, both hidden until a
// console is connected.
void MainWindow::buildStatusBar()
{
    // The status bar's widgets are built in it: handing a widget over to
    // another parent resolves its style sheet again.
    QStatusBar* status = statusBar();
    linkIcon = new QLabel(status);
    linkIcon->setObjectName(QStringLiteral("linkIcon"));

    prevButton = new QToolButton(status);
    prevButton->setToolTip(tr("上一曲"));
    playButton = new QToolButton(status);
    nextButton = new QToolButton(status);
    nextButton->setToolTip(tr("下一曲"));
    playModeButton = new QToolButton(status);
    recordButton = new QToolButton(status);
    prevButton->setObjectName(QStringLiteral("prevButton"));
    playButton->setObjectName(QStringLiteral("playButton"));
    nextButton->setObjectName(QStringLiteral("nextButton"));
    playModeButton->setObjectName(QStringLiteral("playModeButton"));
    recordButton->setObjectName(QStringLiteral("recordButton"));
    // These first icons agree with the later updates: "play" and "record" are the idle look in
    // Mp3CurrentStatus(), and "cycle" is mode 1 in Mp3PlayMode().
    setMp3ButtonStyle(prevButton, QStringLiteral("skip-previous"));
    setMp3ButtonStyle(playButton, QStringLiteral("play"));
    setMp3ButtonStyle(nextButton, QStringLiteral("skip-next"));
    setMp3ButtonStyle(playModeButton, QStringLiteral("cycle"), 26);
    setMp3ButtonStyle(recordButton, QStringLiteral("record"));

    // The ids are the case labels in MP3_ButtonSlot(): 0 previous, 1 play, 2 next, 3 play mode, 4
    // record. Change both places together.
    mp3Buttons = new QButtonGroup(this);
    mp3Buttons->addButton(prevButton, 0);
    mp3Buttons->addButton(playButton, 1);
    mp3Buttons->addButton(nextButton, 2);
    mp3Buttons->addButton(playModeButton, 3);
    mp3Buttons->addButton(recordButton, 4);
    connect(mp3Buttons, SIGNAL(buttonClicked(int)), this, SLOT(MP3_ButtonSlot(int)));

    const QString labelSheet = QStringLiteral(
        "QLabel{color:rgb(255,255,255);border:0px;border-right:1px solid rgb(100,100,100);} ");
    fileCountLabel = new QLabel(status);
    timeLabel = new QLabel(status);
    separatorLabel = new QLabel(status);
    songLabel = new QLabel(status);
    fileCountLabel->setObjectName(QStringLiteral("fileCountLabel"));
    timeLabel->setObjectName(QStringLiteral("timeLabel"));
    separatorLabel->setObjectName(QStringLiteral("separatorLabel"));
    songLabel->setObjectName(QStringLiteral("songLabel"));
    fileCountLabel->setStyleSheet(labelSheet);
    timeLabel->setStyleSheet(QStringLiteral("color:rgb(255,255,255)"));
    separatorLabel->setStyleSheet(labelSheet);
    songLabel->setStyleSheet(labelSheet);
    for (QLabel* label : {fileCountLabel, timeLabel, separatorLabel, songLabel}) {
        label->setFixedHeight(20);
        label->setAlignment(Qt::AlignCenter);
        // The song name comes from the console: never markup.
        label->setTextFormat(Qt::PlainText);
    }
    // Without a limit, a long song name from the console would widen the label and take the room
    // of its neighbours.
    songLabel->setMaximumWidth(SongLabelRoom);
    QLabel* leftSpacer = new QLabel(status);
    QLabel* midSpacer = new QLabel(status);
    for (QLabel* spacer : {leftSpacer, midSpacer}) {
        spacer->setFixedHeight(20);
        spacer->setMinimumWidth(20);
    }
    linkIcon->setFixedHeight(20);

    // The focus chain keeps the order they were built in; the stacking
    // order is the bar's, left to right after the link icon.
    const std::initializer_list<QWidget*> items{leftSpacer, prevButton, playButton, nextButton,
                                                playModeButton, recordButton, midSpacer, separatorLabel,
                                                songLabel, fileCountLabel, timeLabel};
    // raise() lifts a widget above its siblings, so raising them one after another leaves the last
    // one, timeLabel, on top and the link icon below the listed items.
    linkIcon->raise();
    for (QWidget* w : items)
        w->raise();
    // A permanent widget stands at the right end and stays visible during a temporary status
    // message; widgets added with addWidget() are covered by such a message.
    status->addPermanentWidget(linkIcon, 0);
    for (QWidget* w : items)
        status->addWidget(w, 0);
    status->setSizeGripEnabled(false);

    // Hides the buttons and the text labels; the two spacers stay, and the link icon is handled
    // separately because it follows the link and not the MP3 state.
    Mp3ShowMode(false);
    // Hidden until a link opens.
    linkIcon->hide();
}

MainWindow::~MainWindow()
{
    // The form object is not a QObject child and needs its own delete. Widgets, dialogs and timers
    // that have the window as an ancestor are deleted by Qt.
    delete ui;
}

void MainWindow::initData()
{
    // Comes first, so that the overview's first refresh and the link mode ticks in the constructor
    // find the defaults. loadNetSettings() runs later and puts the stored address and port in
    // netTarget.
    AllData::loadDefaults();

    selectView = new M_SelectView(ui->widget_mainView);
    selectView->refreshAll();
    pageStack->addWidget(selectView);
    pageStack->setCurrentWidget(selectView);

    // The action keeps its place in the menu bar and in dialogGroup and is merely not shown, so
    // setVisible(true) is enough to bring it back.
    feedbackAction->setVisible(false);

    DeviceState::deviceId = QByteArray("\x12\x16", 2);

    levelStrip = new Vondal_TitelAllLevel(ui->widget_titelLevel);

    setWindowTitle(AllData::modelName + QStringLiteral(" Control V") + AllData::appVersion);
}

// Fills AllData::netTarget from the settings file, one table row for each key, and stores a
// fallback where nothing usable is found. With no PORT entry, for example, "8080" goes both into
// netTarget and into the file.
void MainWindow::loadNetSettings()
{
    struct Key { const char* name; QString* target; const char* fallback; };
    const Key keys[] = {
        {"IP", &AllData::netTarget.ip, "192.168.1.1"},
        {"PORT", &AllData::netTarget.port, "8080"},
    };
    for (const Key& key : keys) {
        QString value;
        const QString name = QString::fromLatin1(key.name);
        // readValue() returns true with an empty value for a missing file or key, so its result
        // alone does not reveal a missing entry.
        if (!IniConfig::readValue(IniConfig::userFile(), name, value) || value.isEmpty()) {
            value = QString::fromLatin1(key.fallback);
            // The result is not needed: if the file cannot be written, the fallback still applies
            // to this run.
            IniConfig::writeValue(IniConfig::userFile(), name, value);
        }
        *key.target = value;
    }
}

// Runs once from the constructor and again for each language change. Dialogs are touched only if
// they exist, so a language change does not build them; one built later is brought up to date by
// LateBuild::catchUpLanguage().
void MainWindow::retranslate()
{
    // QLabel::tr() looks a text up under the context "QLabel". A plain tr() here would search
    // under "MainWindow" instead, so the call has to match the context in the catalogue.
    feedbackAction->setText(QLabel::tr("反馈抑制"));
    dcaAction->setText(QLabel::tr("DCA编组"));
    if (sceneDialog)
        sceneDialog->retranslate();
    if (dcaDialog)
        dcaDialog->retranslate();
    if (feedbackDialog)
        feedbackDialog->retranslate();
    linkModeMenu->setTitle(QLabel::tr("联调模式"));
    linkMode12Action->setText(QLabel::tr("1/2联调"));
    linkMode17Action->setText(QLabel::tr("1/7联调"));
    // This caption depends on the link as well as on the language, so a language change during a
    // connection must keep the disconnect wording.
    connectAction->setText(isConnected() ? QLabel::tr("断开") : QLabel::tr("连接"));
    chineseAction->setText(QLabel::tr("中文"));
    englishAction->setText(QLabel::tr("英文"));
    networkAction->setText(QLabel::tr("网络设置") + QStringLiteral("..."));
    aboutAction->setText(QLabel::tr("关于") + QStringLiteral("..."));
    loadAction->setText(QLabel::tr("用户模式调用"));
    saveAction->setText(QLabel::tr("用户模式保存"));
    languageMenu->setTitle(QLabel::tr("语言"));
    systemMenu->setTitle(QLabel::tr("系统设定"));
}

// A section is dropped when indexIn() gives a negative result for its engine, because the number
// is used directly as an index into fxData.
void MainWindow::parseFxBlock(int engine, const QByteArray& section)
{
    if (AllData::indexIn(engine, AllData::FxCount) >= 0)
        echoes::parseFxBlock(AllData::fxData[engine], section);
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // Stays set from the first change on. Widgets built later have missed the event, and
        // catchUpLanguage() receives this flag to make up for it.
        languageChanged = true;
        retranslate();
        return;
    }
    QMainWindow::changeEvent(event);
}

bool MainWindow::event(QEvent* event)
{
    // The workspace and its editors are built once the window is on screen.
    if (event->type() == QEvent::Paint && !workspaceScheduled) {
        // Set before the timer is queued, so that further paint events do not schedule the build
        // again.
        workspaceScheduled = true;
        // A zero timer runs after control has returned to the event loop, so the build does not
        // hold up the current paint. With the window as context, the call is dropped if the window
        // is destroyed first. If the user has opened a channel by then, workspace() returns the
        // existing page.
        QTimer::singleShot(0, this, [this] { workspace()->buildEditorsLater(); });
    }
    return QMainWindow::event(event);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    // Fitted even while hidden; the size comes from the event, which carries the new one.
    busyOverlay->setGeometry(0, 0, event->size().width(), event->size().height());
    QMainWindow::resizeEvent(event);
}

// Covers the window with a text and disables it until hideBusy(). It may be called again while
// busy: that replaces the text, but busyChanged is emitted only on the change from idle to busy.
void MainWindow::showBusy(const QString& text)
{
    busyOverlay->setText(text);
    busyOverlay->raise();
    busyOverlay->setGeometry(0, 0, width(), height());
    busyOverlay->show();
    enableWindow(false);
    if (!busy) {
        busy = true;
        emit busyChanged(true);
    }
}

void MainWindow::hideBusy()
{
    busyOverlay->hide();
    enableWindow(true);
    if (busy) {
        busy = false;
        emit busyChanged(false);
    }
}

// Disabling the window takes the keyboard focus from the widget that had it, so that widget is
// remembered and gets the focus back on enabling.
void MainWindow::enableWindow(bool enable)
{
    if (!enable) {
        // Only the first of several disabling calls remembers the focus. In the sequence disable,
        // disable, enable, the second call would otherwise replace the remembered widget with
        // whatever focusWidget() gives for a disabled window.
        if (isEnabled())
            focusBeforeDisabled = focusWidget();
        setEnabled(false);
        return;
    }
    setEnabled(true);
    // Taken out and cleared first, so that a later enabling call without a disabling one does not
    // move the focus to an old place.
    QWidget* had = focusBeforeDisabled;
    focusBeforeDisabled = nullptr;
    // The focus is given back only if nothing else has it now and the widget can still take it:
    // enabled, visible and still part of this window.
    if (had && !focusWidget() && had->isEnabled() && had->isVisible() && had->window() == this)
        had->setFocus(Qt::OtherFocusReason);
}

// Opens the editor for a channel number. Numbers from 0 up to and including MainChannel go to the
// workspace, the DcaCount numbers from FirstDca on go to the DCA dialog, and others are ignored.
void MainWindow::enterInterface(int num)
{
    if (num >= 0 && num <= AllData::MainChannel) {
        workspace()->showChannel(num);
        if (pageStack->currentWidget() != mainView)
            pageStack->setCurrentWidget(mainView);
    } else if (num >= AllData::FirstDca && num < AllData::FirstDca + AllData::DcaCount) {
        // The current channel is set even when the dialog is open already. The next line calls
        // dcaGroups(), which builds the dialog if needed, so dcaDialog can be used directly after
        // it.
        DeviceState::currentChannel = num;
        if (!dcaGroups()->isShown())
            dcaDialog->show();
    }
}

void MainWindow::enterSelectWindow()
{
    // Shown before the stack hides the editor, the overview is marked for one
    // paint; shown by the stack, it is painted twice in the next update.
    selectView->show();
    pageStack->setCurrentWidget(selectView);
    // Values may have changed while an editor covered the overview, so it is refreshed on every
    // return.
    selectView->refreshAll();
}

void MainWindow::interfaceMenu(QAction* action)
{
    if (action == feedbackAction)
        feedbackSuppressor()->show();
    else if (action == dcaAction)
        dcaGroups()->show();
}

void MainWindow::interfaceEnabled(bool enable)
{
    // Only while online; in every other step the step decides.
    if (linkStep == LinkStep::Online)
        enableWindow(enable);
}

// Hides QWidget::activateWindow(); main() connects the application's activateWindow() signal to it
// by name.
void MainWindow::activateWindow()
{
    // An exact comparison: a window minimised from the maximised state carries both flags and goes
    // straight to bringToFront(), since showNormal() would clear the maximised flag.
    if (windowState() == Qt::WindowMinimized)
        showNormal();
    AllData::bringToFront(this);
}

void MainWindow::Mp3ShowMode(bool show)
{
    for (QWidget* w : std::initializer_list<QWidget*>{prevButton, playButton, nextButton, playModeButton,
                                                      recordButton, fileCountLabel, timeLabel, songLabel,
                                                      separatorLabel})
        w->setVisible(show);
}

// Mode 0 ticks 1/2 and mode 1 ticks 1/7; another value leaves both ticks as they are. setChecked()
// does not emit triggered(), so this does not lead back into LinkMode().
void MainWindow::setLinkModeChecks(int mode)
{
    if (mode == 0) {
        linkMode12Action->setChecked(true);
        linkMode17Action->setChecked(false);
    } else if (mode == 1) {
        linkMode12Action->setChecked(false);
        linkMode17Action->setChecked(true);
    }
}

// Stores the pointer without taking ownership; main() owns the translator. An index other than 0
// or 1 leaves both languages unticked, and then either menu entry counts as a change in
// action_Language().
void MainWindow::setTranslator(QTranslator* translator, int index)
{
    this->translator = translator;
    languageIndex = index;
    if (index == 0)
        chineseAction->setChecked(true);
    else if (index == 1)
        englishAction->setChecked(true);
}

void MainWindow::setMp3ButtonStyle(QToolButton* button, const QString& image, int width)
{
    // The previous button's hover image is the one named with a dash.
    const QString hover = image == QLatin1String("skip-previous") ? QStringLiteral("skip-previous-hover")
                                                                  : image + QStringLiteral("_hover");
    // Placeholder %1 is the normal image, %2 the hover image and %3 the width: "pause" gives
    // pause.png and pause_hover.png. A pressed button under the mouse matches both state rules,
    // and the later one wins, so the pressed rule has to stay last.
    button->setStyleSheet(QStringLiteral(
        "QToolButton{height:20px;width:%3px;border:0px;background-color: rgba(0, 160, 230, 0);"
        "border-image: url(:/new/prefix1/image/%1.png);}"
        "QToolButton:hover{border-image: url(:/new/prefix1/image/%2.png);}"
        "QToolButton:pressed{border-image: url(:/new/prefix1/image/%1.png);}")
                              .arg(image, hover, QString::number(width)));
}

void MainWindow::MP3_ButtonSlot(int num)
{
    int type;
    switch (num) {
    case 0: type = 66; break;
    case 1: type = 68; break;
    case 2: type = 67; break;
    case 3: {
        // Steps through 1, 2, 3 and back to 1: a stored 3 gives 4, which becomes 1. A stored value
        // outside that range, such as -5, also ends at 1.
        int mode = AllData::mp3PlayMode + 1;
        if (mode > 3 || mode < 1)
            mode = 1;
        AllData::mp3PlayMode = mode;
        // The button shows the new mode at once, without waiting for the console.
        Mp3PlayMode(mode);
        type = 70;
        break;
    }
    case 4: type = 69; break;
    default: return;
    }
    // A press goes out once, unacknowledged: a resend after a late
    // acknowledgement would skip a second song or undo a play or record.
    if (type != 70) {
        // The subtraction turns the type into the command's last argument: previous 66 gives 0,
        // next 67 gives 1, play 68 gives 2 and record 69 gives 3.
        emit IoWrite(AllData::buildCommand(0, int(DeviceCommand::Mp3), type - 66)); // FE 00 to FE 03
        return;
    }
    // The new mode is not among the arguments, so AllData::mp3PlayMode has to be set before the
    // frame is built.
    const QByteArray frame = AllData::buildCommand(type, kMp3Channel);
    emit CommunicationWrite(AllData::getCheck(), frame);
}

// Changes only the button, not AllData::mp3PlayMode. The width 26 is repeated in each case because
// setMp3ButtonStyle() replaces the whole style sheet; an unknown mode leaves the button as it is.
void MainWindow::Mp3PlayMode(int mode)
{
    switch (mode) {
    case 1:
        playModeButton->setToolTip(tr("顺序播放"));
        setMp3ButtonStyle(playModeButton, QStringLiteral("cycle"), 26);
        break;
    case 2:
        playModeButton->setToolTip(tr("单曲循环"));
        setMp3ButtonStyle(playModeButton, QStringLiteral("repeat"), 26);
        break;
    case 3:
        playModeButton->setToolTip(tr("随机播放"));
        setMp3ButtonStyle(playModeButton, QStringLiteral("shuffling"), 26);
        break;
    default:
        break;
    }
}

// Each icon shows what the next press would do. Status 1 gives the play button its pause look and
// status 3 gives the record button its stop look; with 2 or 4 both are idle. Other values change
// nothing.
void MainWindow::Mp3CurrentStatus(int status)
{
    if (status < 1 || status > 4)
        return;
    if (status == 1) {
        playButton->setToolTip(tr("暂停"));
        setMp3ButtonStyle(playButton, QStringLiteral("pause"));
    } else {
        playButton->setToolTip(tr("播放"));
        setMp3ButtonStyle(playButton, QStringLiteral("play"));
    }
    if (status == 3) {
        recordButton->setToolTip(tr("暂停"));
        setMp3ButtonStyle(recordButton, QStringLiteral("record_stop"));
    } else {
        recordButton->setToolTip(tr("录音"));
        setMp3ButtonStyle(recordButton, QStringLiteral("record"));
    }
}

// Switches the link mode after a confirmation, since the switch clears the existing pairs.
// Confirming the mode that is already active clears them too.
void MainWindow::LinkMode(QAction* action)
{
    const QMessageBox::StandardButton answer =
        Prompts::question(this, tr(""), QLabel::tr("是否清除现有的联调？"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    if (action != linkMode12Action && action != linkMode17Action)
        return;
    // Anything but Yes counts as a refusal, and the tick that the click has already moved is put
    // back from AllData::linkMode.
    if (answer != QMessageBox::Yes) {
        setLinkModeChecks(AllData::linkMode);
        return;
    }
    for (int ch = 0; ch < 12; ++ch)
        AllData::inputData[ch].linkPartner = AllData::NoPartner;
    AllData::linkMode = action == linkMode12Action ? 0 : 1;
    setLinkModeChecks(AllData::linkMode);
    // The workspace may not be built yet, and then there is nothing to refresh; the overview has
    // existed since the constructor.
    if (mainView)
        mainView->refreshInputLink();
    selectView->updateLinkFrames();
    // Built after the pairs are cleared and linkMode is set, because neither is passed to
    // buildCommand().
    const QByteArray frame = AllData::buildCommand(252, 0);
    emit CommunicationWrite(AllData::getCheck(), frame);
}

void MainWindow::action_Language(QAction* action)
{
    // Null until main() calls setTranslator(), after the window has been constructed.
    if (!translator)
        return;
    if (action == englishAction) {
        // Loading into an installed translator makes Qt post a language change to the application.
        // The captions then follow through changeEvent(), so retranslate() is not called here.
        translator->load(QStringLiteral(":/translations/en.qm"));
        if (languageIndex == 1)
            return;
        languageIndex = 1;
        IniConfig::writeValue(IniConfig::userFile(), QStringLiteral("language"), QStringLiteral("1"));
    } else {
        // The group also reports a click on the ticked entry; in that case nothing is loaded or
        // written.
        if (languageIndex == 0)
            return;
        languageIndex = 0;
        translator->load(QStringLiteral(":/translations/ch.qm"));
        // loadLanguage() reads this key at the next start, so the number must keep the meaning it
        // has there: 0 Chinese, 1 English.
        IniConfig::writeValue(IniConfig::userFile(), QStringLiteral("language"), QStringLiteral("0"));
    }
}

// exec() returns only when the dialog is closed, so the dialog can live on the stack. It is built
// anew each time with the current captions, which is why retranslate() need not cover it; About()
// works the same way.
void MainWindow::SetNetWork()
{
    NetWorkDialog dialog(this);
    dialog.setWindowTitle(QLabel::tr("网络设置"));
    dialog.exec();
}

void MainWindow::About()
{
    DAbout dialog(this);
    dialog.setWindowTitle(QLabel::tr("关于"));
    dialog.exec();
}

void MainWindow::Actoin_Load()
{
    openSceneDialog(Load_Save::LoadMode);
}

void MainWindow::Actoin_Save()
{
    openSceneDialog(Load_Save::SaveMode);
}

// Builds the scene dialog on first use and keeps it, so loading and saving share one dialog and
// differ only in the mode set by openSceneDialog().
Load_Save* MainWindow::scenes()
{
    if (!sceneDialog) {
        sceneDialog = new Load_Save(this);
        // Connected only when the dialog is created: repeating the connection on each call would
        // deliver every frame to the link several times.
        connect(sceneDialog, SIGNAL(CommunicationWrite(QByteArray,QByteArray)),
                CommunicationExecute::getInstance(), SLOT(onWrite(QByteArray,QByteArray)));
        connect(sceneDialog, SIGNAL(stateRequested(bool,QByteArray)), this, SLOT(awaitState(bool,QByteArray)));
        connect(CommunicationExecute::getInstance(), SIGNAL(acknowledged(QByteArray)), sceneDialog,
                SLOT(frameAcknowledged(QByteArray)));
        LateBuild::catchUpLanguage(sceneDialog, languageChanged);
    }
    return sceneDialog;
}

// At the head of the page stack and after the window's own widgets in the
// focus chain; the language change that start-up gave it follows.
MainView* MainWindow::workspace()
{
    if (!mainView) {
        mainView = new MainView(ui->widget_mainView);
        // Inserting before the current page does not switch pages: the stack adjusts its index and
        // goes on showing the overview.
        pageStack->insertWidget(0, mainView);
        LateBuild::placeAfter(workspaceFocusAnchor, mainView);
        // Its editors wait while the connect sequence or a state load has the window.
        mainView->setBusy(busy);
        // busyChanged and linkStepChanged report changes only, so a workspace built in the middle
        // of a state is given the current value once, before each connection.
        connect(this, &MainWindow::busyChanged, mainView, &MainView::setBusy);
        // Its effects page acts only while a console is connected.
        mainView->setOnline(isConnected());
        connect(this, &MainWindow::linkStepChanged, mainView, [this] { mainView->setOnline(isConnected()); });
        CommunicationExecute* link = CommunicationExecute::getInstance();
        connect(this, SIGNAL(setSynchronized_sign(int,int,int)), mainView, SLOT(setSynchronized(int,int,int)));
        connect(mainView, SIGNAL(enterSelectWindow()), this, SLOT(enterSelectWindow()));
        connect(mainView, SIGNAL(interfaceEnabled(bool)), this, SLOT(interfaceEnabled(bool)));
        // One signal forwarded to another. The two names differ in one letter's case, and
        // string-based connections are checked only at run time, so both spellings must stay
        // exactly as declared.
        connect(this, SIGNAL(FxModeChange()), mainView, SIGNAL(FxModechange()));
        connect(this, SIGNAL(vumeterChange()), mainView, SLOT(UpdateVumeter()));
        connect(mainView, SIGNAL(CommunicationWrite(QByteArray,QByteArray)),
                link, SLOT(onWrite(QByteArray,QByteArray)));
        connect(mainView, SIGNAL(effectsRequested(int,QByteArray)), this, SLOT(awaitEffects(int,QByteArray)));
        LateBuild::catchUpLanguage(mainView, languageChanged);
        // On screen already: polished and laid out at the page area's size
        // while hidden, so that its first showing only adds the editor.
        if (isVisible()) {
            mainView->ensurePolished();
            // The stack sets the geometry of its current page only, so a hidden page has to be
            // given its size by hand before its layout is activated.
            mainView->setGeometry(pageStack->geometry());
            if (QLayout* layout = mainView->layout())
                layout->activate();
        }
    }
    return mainView;
}

// Built on first use; the language change that start-up gave the window follows.
DCA* MainWindow::dcaGroups()
{
    if (!dcaDialog) {
        dcaDialog = new DCA(this);
        connect(dcaDialog, SIGNAL(CommunicationWrite(QByteArray,QByteArray)),
                CommunicationExecute::getInstance(), SLOT(onWrite(QByteArray,QByteArray)));
        connect(this, SIGNAL(setSynchronized_sign(int,int,int)), dcaDialog, SLOT(setSynchronized(int,int,int)));
        // The overview and the dialog pass changes to each other in both directions, in addition
        // to the window's own setSynchronized_sign, which reaches both of them.
        connect(dcaDialog, SIGNAL(Synchronized_sign(int,int,int)), selectView, SLOT(setSynchronized(int,int,int)));
        connect(selectView, SIGNAL(Synchronized_sign(int,int,int)), dcaDialog, SLOT(setSynchronized(int,int,int)));
        LateBuild::catchUpLanguage(dcaDialog, languageChanged);
    }
    return dcaDialog;
}

M_FeedBackDialog* MainWindow::feedbackSuppressor()
{
    if (!feedbackDialog) {
        // Like the other late dialogs it is a child of the window, which deletes it, and the
        // pointer is tested so that it is built once.
        feedbackDialog = new M_FeedBackDialog(AllData::FirstFeedback, this);
        connect(feedbackDialog, SIGNAL(CommunicationWrite(QByteArray,QByteArray)),
                CommunicationExecute::getInstance(), SLOT(onWrite(QByteArray,QByteArray)));
        connect(this, SIGNAL(setSynchronized_sign(int,int,int)), feedbackDialog, SLOT(setSynchronized(int,int,int)));
        LateBuild::catchUpLanguage(feedbackDialog, languageChanged);
    }
    return feedbackDialog;
}

void MainWindow::openSceneDialog(int mode)
{
    if (isConnected()) {
        // scenes() builds the dialog if needed, so sceneDialog is valid from here on. Online state
        // and mode are set before show(), so that the dialog does not first appear in the mode of
        // its last use.
        scenes()->setOnline(true);
        sceneDialog->setMode(mode);
        sceneDialog->show();
    } else {
        Prompts::information(this, AllData::modelName, QLabel::tr("请在联机状态使用!"), QMessageBox::Ok);
    }
}
