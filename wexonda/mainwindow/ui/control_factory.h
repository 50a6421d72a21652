// Small factories for the main and configuration windows' controls: a named
// label that always shows plain text.
#pragma once

#include <QFont>
#include <QLabel>
#include <QString>
#include <QWidget>

namespace wexonda {

inline QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QFont& font)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(font);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

}  // namespace wexonda
