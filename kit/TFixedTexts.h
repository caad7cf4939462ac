#pragma once
// A translator of a few fixed texts: each source text of Qt's in a given
// context gets the program's own Korean text; every other text is left to
// the translators installed before it.

#include <QTranslator>

#include <vector>

class TFixedTexts : public QTranslator
{
public:
    struct Text {
        const char* Context;
        const char* Source;
        const char* Korean;  // UTF-8
    };

    TFixedTexts(std::vector<Text> texts, QObject* parent);

    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override;

private:
    std::vector<Text> FTexts;
};
