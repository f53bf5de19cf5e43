#include "load_save.h"
#include "ui_load_save.h"

#include "acknotice.h"
#include "alldata.h"
#include "prompts.h"

#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {

const char* const kHighlightSheet =
    "QPushButton{    border: 1px solid rgb(40,40,40);    border-radius: 3px;    color: rgb(255,127,39);"
    "    background-color: rgb(83, 26, 26,0);}QPushButton:hover{    color: rgb(255,255,255);}"
    "QPushButton:pressed{    border: 1px solid rgb(180,180,180);}";

const char* const kDataDir = "data";

} // namespace

Load_Save::Load_Save(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::Load_Save)
    , dragging(false)
    , dialogMode(LoadMode)
    , currentMode(-1)
    , online(false)
    , notice(new AckNotice(this))
{
    // Before the form: new flags on a built dialog resolve its style sheets again.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    ui->setupUi(this);
    notice->forgetWhenLinkEnds();
    for (int i = 0; i <= PcButton; ++i) {
        QPushButton* button = modeButton(i);
        connect(button, &QPushButton::clicked, button, [this, i] { Mode(i); });
    }
}

Load_Save::~Load_Save()
{
    delete ui;
}

void Load_Save::setMode(int mode)
{
    dialogMode = mode;
    if (isVisible())
        applyMode();
}

void Load_Save::setOnline(bool on)
{
    if (on && !online)
        notice->forget(); // a new connection: nothing of an earlier one is told
    online = on;
    if (!on && isVisible())
        close();
}

void Load_Save::retranslate()
{
    for (int i = 0; i < ModeCount; ++i)
        modeButton(i)->setText(QLabel::tr("模式 %1").arg(i + 1));
    applyCaptions();
}

void Load_Save::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else
        QDialog::changeEvent(event);
}

QPushButton* Load_Save::modeButton(int i) const
{
    if (i == PcButton)
        return ui->Mode_PC;
    if (i < 0 || i >= ModeCount)
        return nullptr;
    return findChild<QPushButton*>(QStringLiteral("Mode%1").arg(i + 1));
}

void Load_Save::Mode(int i)
{
    const bool acts = i >= 0 && i <= PcButton && (dialogMode == LoadMode || dialogMode == SaveMode);
    if (acts && !refusedOffline()) {
        if (dialogMode == LoadMode && i < ModeCount) {
            AllData::userMode = i + 1;
            const QByteArray recall = AllData::buildCommand(44, 243, i + 1);
            send(recall);
            emit stateRequested(false, recall);
        } else if (dialogMode == LoadMode) {
            importState();
        } else if (i < ModeCount) {
            const QByteArray frame = AllData::buildCommand(43, 243, i + 1);
            notice->await({frame}, [this] {
                Prompts::about(boxParent(), AllData::modelName, QLabel::tr("保存模式完成！"));
            });
            send(frame);
        } else {
            exportState();
        }
    }
    close();
}

void Load_Save::frameAcknowledged(QByteArray frame)
{
    notice->acknowledged(frame);
}

// Nothing is done without a console; the operator is told so.
bool Load_Save::refusedOffline()
{
    if (online)
        return false;
    Prompts::information(boxParent(), AllData::modelName, QLabel::tr("请在联机状态使用!"), QMessageBox::Ok);
    return true;
}

void Load_Save::send(const QByteArray& frame)
{
    // The check acknowledges the id the build has just used.
    const QByteArray check = AllData::getCheck();
    emit CommunicationWrite(check, frame);
}

QString Load_Save::chooseFile(bool save)
{
    // The start folder exists from the first use on.
    QDir().mkpath(QLatin1String(kDataDir));
    const QString filter = tr("Quorvane Files(*.qv)");
    return save ? Prompts::getSaveFileName(this, QLabel::tr("保存数据"), QLatin1String(kDataDir), filter,
                                           QStringLiteral("qv"))
                : Prompts::getOpenFileName(this, QLabel::tr("打开数据"), QLatin1String(kDataDir), filter);
}

void Load_Save::importState()
{
    const QString path = chooseFile(false);
    // The link may have gone while the file was chosen.
    if (path.isEmpty() || refusedOffline())
        return;
    // Only a regular file of the image's size is read, one byte more at most.
    const int expected = AllData::stateDataSize();
    QByteArray bytes;
    const bool readOk = AllData::readFormatFile(path, expected, &bytes);
    qDebug().noquote() << "读取字节数大小:" << bytes.size();
    if (!readOk) {
        const QFileInfo info(path);
        const bool otherSize = info.isFile() && info.size() != expected;
        showError(otherSize ? QLabel::tr("数据文件无效!") : QLabel::tr("数据读取失败!"));
        return;
    }
    // Every value with a known range inside it, or nothing is applied or sent.
    if (!AllData::checkStateData(bytes)) {
        showError(QLabel::tr("数据文件无效!"));
        return;
    }
    AllData::sceneData = bytes;
    for (int ch = 0; ch < 12; ++ch)
        AllData::inputData[ch].linkPartner = AllData::NoPartner;
    send(AllData::buildCommand(51, 242));
    // The tables hold the old state until the console's dump of the new one arrives.
    const QByteArray request = AllData::buildCommand(-1, 242, 255, 0);
    send(request);
    emit stateRequested(true, request);
}

void Load_Save::exportState()
{
    const QString path = chooseFile(true);
    if (path.isEmpty() || refusedOffline())
        return;
    const QByteArray image = AllData::getStateData();
    // A state the import would refuse is written only on the operator's word.
    if (!AllData::checkStateData(image)
        && Prompts::question(boxParent(), AllData::modelName, QLabel::tr("调音台中有本程序无法再导入的数值，仍要保存吗？"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // Written through a temporary file, so a failed export keeps the earlier one.
    if (!AllData::saveFormatFile(path, image)) {
        showError(QLabel::tr("数据保存失败!"));
        return;
    }
    Prompts::about(boxParent(), AllData::modelName, QLabel::tr("数据保存完成!"));
}

QWidget* Load_Save::boxParent() const
{
    // The main window, so that the box is stacked above it.
    return parentWidget() ? parentWidget()->window() : nullptr;
}

void Load_Save::showError(const QString& text)
{
    Prompts::critical(boxParent(), AllData::modelName, text, QMessageBox::Ok);
}

void Load_Save::applyMode()
{
    if (AllData::userMode >= 1 && AllData::userMode <= ModeCount) {
        if (currentMode != -1)
            modeButton(currentMode - 1)->setStyleSheet(QString());
        currentMode = AllData::userMode;
        modeButton(currentMode - 1)->setStyleSheet(QLatin1String(kHighlightSheet));
    }
    applyCaptions();
}

void Load_Save::applyCaptions()
{
    if (dialogMode == LoadMode) {
        setWindowTitle(QLabel::tr("调用"));
        ui->Mode_PC->setText(QLabel::tr("从电脑导入"));
    } else if (dialogMode == SaveMode) {
        setWindowTitle(QLabel::tr("保存"));
        ui->Mode_PC->setText(QLabel::tr("导出到电脑"));
    }
}

void Load_Save::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event); // opens over the main window
    applyMode();
}

void Load_Save::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    dragging = true;
    dragOffset = event->globalPos() - pos();
    event->accept();
}

void Load_Save::mouseMoveEvent(QMouseEvent* event)
{
    if (dragging && event->buttons() != Qt::NoButton) {
        move(event->globalPos() - dragOffset);
        event->accept();
    }
}

void Load_Save::mouseReleaseEvent(QMouseEvent*)
{
    dragging = false;
}
