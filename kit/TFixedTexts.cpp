/*
 * Looks up a text by its exact context and source, whatever the disambiguation or count.
 */
#include "kit/TFixedTexts.h"

#include <utility>

TFixedTexts::TFixedTexts(std::vector<Text> texts, QObject* parent) : QTranslator(parent), FTexts(std::move(texts)) {}

QString TFixedTexts::translate(const char* context, const char* sourceText, const char*, int) const
{
    for (const Text& text : FTexts) {
        if (qstrcmp(context, text.Context) == 0 && qstrcmp(sourceText, text.Source) == 0)
            return QString::fromUtf8(text.Korean);
    }
    // A null string makes Qt ask the next translator.
    return QString();
}
