// A password box shows one "*" per character, shown or not, whatever the style's own mask.
#include "PasswordBox.h"

#include <gtest/gtest.h>

namespace brevola::test {
namespace {

TEST(MaskWithStars, ShowsAStarForEachCharacterAndKeepsTheText) {
    for (const QString& typed :
         {QString(), QStringLiteral("a"), QStringLiteral("s3cr t"), QStringLiteral("ÄÖü")}) {
        QLineEdit box;
        MaskWithStars(&box);
        box.setText(typed);
        EXPECT_EQ(box.echoMode(), QLineEdit::Password);
        EXPECT_EQ(box.text(), typed);
        EXPECT_EQ(box.displayText(), QString(typed.size(), QLatin1Char('*')));
        box.show();
        EXPECT_EQ(box.displayText(), QString(typed.size(), QLatin1Char('*'))) << "once shown";
    }
}

} // namespace
} // namespace brevola::test
