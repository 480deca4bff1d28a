#include "core/editorcard.h"

#include "core/skinbutton.h"
#include "core/skinlook.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

EditorCard::EditorCard(QWidget *parent, const QString &name, const ButtonNames &buttons)
    : EditorCard(parent, name, Parts{buttons})
{
}

EditorCard::EditorCard(QWidget *parent, const QString &name, const Parts &parts)
    : QFrame(parent)
{
    setObjectName(name);
    if (parts.card) {
        setStyleSheet(QStringLiteral("#%1 { background: #ffffff; border: 1px solid #d5dae0; border-radius: 6px; }")
                          .arg(name));
    }
    if (parts.title) {
        m_title = new QLabel(this);
        m_title->setObjectName(QStringLiteral("lblEditTitle"));
        m_title->setTextFormat(Qt::PlainText);
        QFont titleFont = m_title->font();
        titleFont.setBold(true);
        m_title->setFont(titleFont);
    }
    if (parts.buttons) {
        const ButtonNames &names = *parts.buttons;
        m_save = new SkinButton(this, names.save, names.saveCaption, QStringLiteral("保存"));
        m_cancel = new SkinButton(this, names.cancel, names.cancelCaption, QStringLiteral("取消"));
        connect(m_save, &SkinButton::clicked, this, &EditorCard::saveRequested);
        connect(m_cancel, &SkinButton::clicked, this, &EditorCard::cancelRequested);
    }
    if (!parts.arranged)
        return;

    m_form = new QFormLayout;
    auto *top = new QHBoxLayout;
    if (m_title)
        top->addWidget(m_title, 1);
    else
        top->addStretch(1);
    if (m_save) {
        top->addWidget(m_save);
        top->addWidget(m_cancel);
    }
    auto *card = new QVBoxLayout(this);
    card->addLayout(top);
    card->addLayout(m_form);
    card->addStretch(1);
}

void EditorCard::setTitle(const QString &text)
{
    if (m_title)
        m_title->setText(text);
}

void EditorCard::setLook(const SkinLook &look)
{
    if (!m_save)
        return;
    for (SkinButton *button : {m_save, m_cancel}) {
        button->setLook(look);
        if (!look.button3Normal.isNull())
            button->setFixedSize(look.button3Normal.size());
    }
}

void EditorCard::markSaved()
{
    m_saved = fieldValues();
}

void EditorCard::forgetSaved()
{
    m_saved.reset();
}

bool EditorCard::hasUnsavedChanges() const
{
    return m_saved && fieldValues() != *m_saved;
}

QStringList EditorCard::fieldValues() const
{
    QStringList values;
    if (!m_form)
        return values;
    for (int row = 0; row < m_form->rowCount(); ++row) {
        const QLayoutItem *item = m_form->itemAt(row, QFormLayout::FieldRole);
        if (!item)
            item = m_form->itemAt(row, QFormLayout::SpanningRole);
        const QWidget *field = item ? item->widget() : nullptr;
        if (const auto *line = qobject_cast<const QLineEdit *>(field))
            values << line->text();
        else if (const auto *plain = qobject_cast<const QPlainTextEdit *>(field))
            values << plain->toPlainText();
        else if (const auto *rich = qobject_cast<const QTextEdit *>(field))
            values << rich->toPlainText();
        else if (const auto *combo = qobject_cast<const QComboBox *>(field))
            values << combo->currentText();
        else if (const auto *check = qobject_cast<const QAbstractButton *>(field); check && check->isCheckable())
            values << QString::number(check->isChecked());
        else
            values << QString();
    }
    return values;
}
