// The lobby's numbers in the terminal view carry their names: the shop cells' prices with their
// currency and old price, and the profile's currencies.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/ui/ui_query.h"
#include "game/app/terminal_view.h"
#include "game/data/data_manager.h"
#include "game/economy_ui/shop_cells.h"
#include "game/player/shop_records.h"
#include "lobby/lobby_fixture.h"

namespace {

class TerminalNumbersTest : public LobbyTest {
 protected:
  static std::string Run(const std::string& line) {
    std::ostringstream out;
    TerminalView view(out);
    view.Execute(line);
    return out.str();
  }
  // The listed line that starts with `start`, or empty.
  static std::string Line(const std::string& screen, const std::string& start) {
    const size_t at = screen.find(start);
    return at == std::string::npos ? std::string() : screen.substr(at, screen.find('\n', at) - at);
  }
};

TEST_F(TerminalNumbersTest, ShopCellsNameTheirPricesAndAmounts) {
  BootLobby();
  User()->level = 5;
  Run("wait 1");
  Run("tap btnLevelUpOk");
  Run("wait 1");
  Run("tap tabShop");
  Run("wait 2");
  // A sale offer on the first sale cell: a block's cards, priced in gems.
  ASSERT_FALSE(User()->saleShopDataList.empty());
  UserSaleShopData* sale = User()->saleShopDataList[0].get();
  sale->id = 1;
  sale->blockId = 1;
  sale->isSoldOut = false;
  const SaleShopDataRow* row = DataManager::saleShopData()->Get(1);
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->productPriceType, CurrencyType::Gem);
  engine::GameObject* cell = engine::ui::UiQuery::FindByName("sale0");
  ASSERT_NE(cell, nullptr);
  cell->GetComponent<UIItemShopProductSale>()->SetInfo(sale);
  const std::string screen = Run("look");
  struct Case {
    const char* cell;
    std::string says;
  };
  const Case cases[] = {
      {"[sale0] ", " old price " + std::to_string(row->priceValue()) + " gems "},
      {"[sale0] ", " (" + std::to_string(row->discountPrice()) + " gems)"},
      {"[special0] ", " x1 reward 500 reward 100"},  // the chest's count and the rewards' amounts
      {"[product3] ", " x1 (60 gems)"},              // the price's icon stands apart from its number
  };
  for (const Case& c : cases) {
    const std::string line = Line(screen, c.cell);
    EXPECT_NE(line.find(c.says), std::string::npos) << c.cell << ": " << c.says << "\n" << screen;
  }
}

// The profile's currencies line says which number is which.
TEST_F(TerminalNumbersTest, TheProfileNamesEachCurrency) {
  BootLobby();
  User()->level = 5;
  Run("wait 1");
  Run("tap btnLevelUpOk");
  Run("wait 1");
  Run("tap playerLevel");
  Run("wait 1");
  const std::string profile = Run("look");
  EXPECT_NE(profile.find("currencies: coins " + std::to_string(User()->coin) + ", gems " + std::to_string(User()->gem) +
                         ", honor "),
            std::string::npos)
      << profile;
}

}  // namespace
