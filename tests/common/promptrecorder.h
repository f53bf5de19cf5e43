#ifndef PROMPTRECORDER_H
#define PROMPTRECORDER_H

// Answers the program's message boxes and file dialogs in tests and records them.
// Installed for its lifetime; answers are taken in order, then the defaults apply.

#include "prompts.h"

#include <QList>
#include <QQueue>

class PromptRecorder : public Prompts::Handler
{
public:
    PromptRecorder() { previous = Prompts::handler(); Prompts::setHandler(this); }
    ~PromptRecorder() override { Prompts::setHandler(previous); }
    PromptRecorder(const PromptRecorder&) = delete;
    PromptRecorder& operator=(const PromptRecorder&) = delete;

    QMessageBox::StandardButton box(const Prompts::Box& b) override
    {
        boxes.append(b);
        if (!buttonAnswers.isEmpty())
            return buttonAnswers.dequeue();
        // Default: the box's default button, else its first (lowest) button.
        if (b.defaultButton != QMessageBox::NoButton)
            return b.defaultButton;
        for (unsigned bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1)
            if (b.buttons & bit)
                return QMessageBox::StandardButton(bit);
        return QMessageBox::Ok;
    }

    QString file(const Prompts::FileRequest& r) override
    {
        files.append(r);
        return fileAnswers.isEmpty() ? QString() : fileAnswers.dequeue();
    }

    QStringList texts() const
    {
        QStringList out;
        for (const Prompts::Box& b : boxes)
            out << b.text;
        return out;
    }

    QList<Prompts::Box> boxes;
    QList<Prompts::FileRequest> files;
    QQueue<QMessageBox::StandardButton> buttonAnswers;
    QQueue<QString> fileAnswers;

private:
    Prompts::Handler* previous = nullptr;
};

#endif // PROMPTRECORDER_H
