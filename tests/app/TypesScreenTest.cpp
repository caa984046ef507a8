#include "LeftPaneFixture.h"

#include "app/ScreenFactory.h"
#include "editors/TSNTypesViewController.h"
#include "facade/StoredItemKeys.h"

#include <gtest/gtest.h>

namespace {

class TypesScreenTest : public LeftPaneFixture { };

TEST_F(TypesScreenTest, TheEditorIsMadeOnceAndReloadedOnLaterVisitsAndTypeChoices)
{
    controller->showTypesViewController();
    auto* editor =
        qobject_cast<TSNTypesViewController*>(controller->screenFactory().screen(ScreenFactory::Screen::Types));
    ASSERT_NE(editor, nullptr);
    const qsizetype before = editor->typesArray().size();

    QString uid;
    ASSERT_EQ(facade().addType(QVariantMap{{kItemName, QStringLiteral("Bank")}}, &uid), FacadeResult::Success);
    controller->showTypesViewController();
    EXPECT_EQ(controller->screenFactory().screen(ScreenFactory::Screen::Types), editor);
    EXPECT_EQ(editor->typesArray().size(), before + 1);

    ASSERT_EQ(facade().addType(QVariantMap{{kItemName, QStringLiteral("Cards")}}, &uid), FacadeResult::Success);
    controller->updateTypesPopup();
    EXPECT_EQ(editor->typesArray().size(), before + 2);
}

} // namespace
