#!/usr/bin/env python3
"""Generates the economy-side tables and the main text table.

Writes into content/tables/: PlayerLevelData, BuildingInfoData, BuildingLevelData,
TradeData, ChestData, ChestOrder, RewardData, ShopData, ShopData_X, DailyShopData,
SaleShopData, DailyReward, QuestData, QuestProgressRewardData, SeasonEventConfigData,
SeasonEventMissionData, SeasonEventPathData, TipData and TextData.

Block, commander and equipment ids are read from the battle-side tables in the same
folder, so reward rows only name units that exist. Run: python3 tools/content_gen/economy.py
"""
import csv
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from economy_texts import UI_TEXTS  # noqa: E402
from economy_texts_screens import SCREEN_TEXTS  # noqa: E402
from economy_texts_tutorial import TUTORIAL_TEXTS  # noqa: E402
from table_writer import TABLE_DIR, Texts, write_table  # noqa: E402

PLAYER_BLOCK_TYPES = {"Melee", "Range", "Magic", "Support"}
RARITIES = ["Common", "Rare", "Special", "Legend"]


# ---------------------------------------------------------------- helpers

def read_rows(name):
    path = os.path.join(TABLE_DIR, name + ".csv")
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8", newline="") as f:
        return [r for r in csv.DictReader(f) if r["id"] and not r["id"].startswith("#")]


def nice(v):
    """Rounds a price or amount to a tidy figure (2 significant digits above 100)."""
    v = float(v)
    if v < 100:
        return int(round(v))
    mag = 10 ** (int(math.log10(v)) - 1)
    return int(round(v / mag) * mag)


T = Texts("TextData", 1, 499999)
for tid, eng, cn in UI_TEXTS + SCREEN_TEXTS + TUTORIAL_TEXTS:
    T.add(tid, eng, cn)

# ---------------------------------------------------------------- battle-side ids

BLOCKS = read_rows("BlockInfoData")
PLAYER_BLOCKS = [r for r in BLOCKS if r["type"] in PLAYER_BLOCK_TYPES]
PLAYER_BLOCK_IDS = [int(r["id"]) for r in PLAYER_BLOCKS]
COMMANDER_IDS = [int(r["id"]) for r in read_rows("CommanderData")]
EQUIP_ROWS = read_rows("CommanderEquipData")
EQUIP_IDS = [int(r["id"]) for r in EQUIP_ROWS]
if not PLAYER_BLOCK_IDS or not COMMANDER_IDS:
    sys.exit("battle-side tables (BlockInfoData, CommanderData) are missing in " + TABLE_DIR)

# ---------------------------------------------------------------- rewards

REWARD_COIN, REWARD_GEM, REWARD_HONOR, REWARD_IRON, REWARD_SEASON_TOKEN = 1, 2, 9, 10, 11
reward_rows = []


def reward(rid, item_type, item_id=0):
    reward_rows.append([rid, item_type, item_id])
    return rid


reward(1, "Coin")
reward(2, "Gem")
# 3 to 6 are the chests named by the quest milestone bubble
reward(3, "Chest", 1)
reward(4, "Chest", 2)
reward(5, "Chest", 3)
reward(6, "Chest", 4)
reward(7, "LootScore")
reward(8, "QuestProgressScore")
reward(9, "Honor")
reward(10, "Iron")
reward(11, "SeasonEventToken")
for n in range(1, 5):
    reward(11 + n, "LootBoxTicket", n)
for chest in range(1, 16):
    reward(1000 + chest, "Chest", chest)
for bid in PLAYER_BLOCK_IDS:
    reward(2000 + bid, "Block", bid)
for cid in COMMANDER_IDS:
    reward(3000 + cid, "Commander", cid)
for eid in EQUIP_IDS:
    reward(4000 + eid, "Equip", eid)
# The forge tour's gift: one tier-1 piece to merge with.
FORGE_GIFT_EQUIP = next((int(r["id"]) for r in EQUIP_ROWS if r["tier"] == "1"), None)
if FORGE_GIFT_EQUIP is not None:
    reward(3110, "Equip", FORGE_GIFT_EQUIP)

# Packages and the ids their fixed contents name
PACKAGE_NEEDS = {
    1: [1004], 2: [1004], 3: [1004], 4: [], 5: [1005], 6: [], 7: [2018], 8: [2011],
    9: [2021], 10: [2028], 11: [3002], 12: [3003], 13: [3004], 14: [3005], 15: [],
    16: [1012], 17: [], 18: [2038], 19: [3007],
}
REWARD_IDS = {r[0] for r in reward_rows}
# Every package's contents are fixed by the rules; a reward row they name that the tables do not
# hold (a commander without its rows, say) is a content fault, not a package to leave out.
MISSING = {p: [n for n in needs if n not in REWARD_IDS] for p, needs in PACKAGE_NEEDS.items()}
MISSING = {p: m for p, m in MISSING.items() if m}
if MISSING:
    sys.exit("packages name reward rows the tables do not hold: " +
             ", ".join("package %d: %s" % (p, m) for p, m in sorted(MISSING.items())))
PACKAGES = list(PACKAGE_NEEDS)
for p in PACKAGES:
    reward(9000 + p, "Package", p)
REWARD_IDS = {r[0] for r in reward_rows}
write_table("RewardData", ["id", "itemType", "itemId"], reward_rows)

# ---------------------------------------------------------------- chests

CHEST_NAMES = {
    1: ("Supply Chest", "补给宝箱"), 2: ("Wooden Chest", "木质宝箱"), 3: ("Silver Chest", "白银宝箱"),
    4: ("Golden Chest", "黄金宝箱"), 5: ("Royal Chest", "皇家宝箱"),
    6: ("Common Recruit", "普通招募"), 7: ("Rare Recruit", "稀有招募"),
    8: ("Special Recruit", "特殊招募"), 9: ("Legend Recruit", "传说招募"),
    10: ("Small Armory Chest", "小型军械箱"), 11: ("Armory Chest", "军械箱"),
    12: ("Grand Armory Chest", "大型军械箱"), 13: ("Iron Chest", "钢铁宝箱"),
    14: ("Festival Chest", "节日宝箱"), 15: ("Grand Festival Chest", "豪华节日宝箱"),
}
CHEST_NAME_TEXT = {c: 4999 + c for c in CHEST_NAMES}  # 5000 .. 5014
# The armory package names its chest by text 5007: the grand armory chest takes it, and the
# special recruit the text that would have been the armory chest's.
CHEST_NAME_TEXT[12], CHEST_NAME_TEXT[8] = 5007, 5011
for c, (eng, cn) in CHEST_NAMES.items():
    T.add(CHEST_NAME_TEXT[c], eng, cn)
    if c <= 5 or c >= 14:
        T.add(5020 + c, "Contains coins, units and unit experience.", "内含金币、单位和单位经验。")
    elif c <= 9:
        T.add(5020 + c, "Recruits a %s unit you do not own yet." % RARITIES[c - 6].lower(),
              "招募一名尚未拥有的%s单位。" % ["普通", "稀有", "特殊", "传说"][c - 6])
    else:
        T.add(5020 + c, "Contains coins and commander equipment.", "内含金币和指挥官装备。")

# id: coin, token, [blockToken, common, rare, special, legend, tier1..tier4], draws
CHESTS = {
    1: (80, 20, [60, 30, 8, 2, 0, 0, 0, 0, 0], 2),
    2: (150, 40, [60, 28, 9, 3, 0.5, 0, 0, 0, 0], 3),
    3: (300, 80, [55, 28, 12, 4, 1, 0, 0, 0, 0], 4),
    4: (600, 160, [50, 25, 15, 7, 2, 0, 0, 0, 0], 6),
    5: (1200, 320, [45, 20, 18, 10, 4, 0, 0, 0, 0], 8),
    6: (0, 0, [0, 1, 0, 0, 0, 0, 0, 0, 0], 1),
    7: (0, 0, [0, 0, 1, 0, 0, 0, 0, 0, 0], 1),
    8: (0, 0, [0, 0, 0, 1, 0, 0, 0, 0, 0], 1),
    9: (0, 0, [0, 0, 0, 0, 1, 0, 0, 0, 0], 1),
    10: (100, 0, [0, 0, 0, 0, 0, 85, 14, 1, 0], 1),
    11: (200, 0, [0, 0, 0, 0, 0, 70, 25, 5, 0], 1),
    12: (400, 0, [0, 0, 0, 0, 0, 50, 35, 12, 3], 2),
    13: (800, 0, [0, 0, 0, 0, 0, 30, 40, 22, 8], 3),
    14: (1000, 240, [40, 20, 18, 12, 4, 5, 4, 2, 0], 6),
    15: (2000, 480, [35, 18, 18, 14, 6, 6, 5, 3, 1], 9),
}
chest_rows = []
for c, (coin, token, probs, draws) in CHESTS.items():
    chest_rows.append([c, CHEST_NAME_TEXT[c], 5020 + c, coin, token] + [float(p) for p in probs] + [draws])
write_table("ChestData", ["id", "name", "desc", "coin", "token", "probBlockToken", "probCommon", "probRare",
                          "probSpecial", "probLegend", "probTier1", "probTier2", "probTier3", "probTier4",
                          "rewardCount"], chest_rows)

# Fixed contents of the first openings: id, chest, order, common, rare, special, legend, tier1..tier4
chest_order = [
    [1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0],
    [2, 2, 1, 1, 0, 0, 0, 0, 0, 0, 0],
    [3, 2, 2, 0, 1, 0, 0, 0, 0, 0, 0],
    [4, 3, 1, 0, 1, 0, 0, 0, 0, 0, 0],
    [5, 3, 3, 0, 0, 1, 0, 0, 0, 0, 0],
    [6, 4, 1, 0, 0, 1, 0, 0, 0, 0, 0],
    [7, 5, 1, 0, 0, 0, 1, 0, 0, 0, 0],
    [8, 10, 1, 0, 0, 0, 0, 2, 0, 0, 0],
    [9, 11, 1, 0, 0, 0, 0, 0, 1, 0, 0],
    [10, 12, 1, 0, 0, 0, 0, 0, 0, 1, 0],
]
write_table("ChestOrder", ["id", "chestId", "order", "commonNumber", "rareNumber", "specialNumber",
                           "legendNumber", "tier1Number", "tier2Number", "tier3Number", "tier4Number"],
            chest_order)

# ---------------------------------------------------------------- trades (loot-box kinds)

# kind: chest reward, amount, seconds. Kind 1 is the humble box of the first five.
TRADES = {1: (1001, 1, 300), 2: (1002, 1, 1800), 3: (1003, 1, 7200), 4: (1004, 1, 21600),
          5: (1005, 1, 43200), 6: (1013, 1, 14400)}
write_table("TradeData", ["id", "rewardId", "rewardValue", "duration"],
            [[k, r, v, d] for k, (r, v, d) in TRADES.items()])

# ---------------------------------------------------------------- player levels

PLAYER_MAX_LEVEL = 50
plv = []
for lv in range(1, PLAYER_MAX_LEVEL + 1):
    xp = 0 if lv == 1 else max(2, int(round(1.4 * (lv - 1) ** 1.7)))
    if lv % 10 == 0:
        rid = 1005
    elif lv % 5 == 0:
        rid = 1004
    elif lv % 2 == 0:
        rid = 1003
    else:
        rid = 1002
    plv.append([lv, lv, xp, round(0.01 * (lv - 1), 2), rid, 1])
write_table("PlayerLevelData", ["id", "level", "xp", "blockHpBonus", "rewardId", "rewardValue"], plv)

# ---------------------------------------------------------------- town buildings

def castle_cap(lv):
    return nice(150 * 1.45 ** (lv - 1))


BUILDINGS = [
    # id, type, eng, cn, desc eng, desc cn, effect type, max level, effect(lv), price base
    (1, "Castle", "Castle", "城堡", "The heart of the town. Raises the silver cap in battle.",
     "城镇的核心，提高战斗中的银币上限。", "CastleHp", 15, castle_cap, 500),
    (2, "GoddessStatue", "Goddess Statue", "女神像", "Grants extra blessings when the merge boost is taken.",
     "使用合成祝福时获得额外的祝福次数。", "AdBonus", 10, lambda lv: 1 + (lv - 1) // 2, 0),
    (3, "Inn", "Inn", "旅馆", "Speeds up the tax office and the gem mine.",
     "加快税务所和钻石矿的产出速度。", "WorkerSpd", 15, lambda lv: round(0.04 * lv, 2), 400),
    (4, "TaxOffice", "Tax Office", "税务所", "Collects coins from the townsfolk over time.",
     "随时间向居民征收金币。", "IdleRewardCoin", 15, lambda lv: nice(200 * lv ** 1.3), 250),
    (5, "GemMine", "Gem Mine", "钻石矿", "Digs up gems over time.",
     "随时间开采钻石。", "IdleRewardGem", 15, lambda lv: 5 + 3 * (lv - 1), 600),
    (6, "Hospital", "Hospital", "医院", "Heals your units at the end of every wave.",
     "每波结束时为单位恢复生命。", "IngameClearHeal", 15, lambda lv: round(0.01 * lv, 2), 350),
    (7, "WatchTower", "Watch Tower", "瞭望塔", "Strengthens ranged units.",
     "强化远程单位。", "BlockStatusRange", 15, lambda lv: round(0.02 * lv, 2), 300),
    (8, "WizardTower", "Wizard Tower", "法师塔", "Strengthens magic units.",
     "强化魔法单位。", "BlockStatusMagic", 15, lambda lv: round(0.02 * lv, 2), 300),
    (9, "Monastery", "Monastery", "修道院", "Strengthens support units.",
     "强化辅助单位。", "BlockStatusSupport", 15, lambda lv: round(0.02 * lv, 2), 300),
    (10, "Barracks", "Barracks", "兵营", "Strengthens melee units.",
     "强化近战单位。", "BlockStatusMelee", 15, lambda lv: round(0.02 * lv, 2), 300),
    (11, "Stall", "Stall", "集市", "Adds trade wagons that turn loot boxes into chests.",
     "增加商队，把战利品箱运送成宝箱。", "TradeCarriageCount", 8,
     lambda lv: [1, 2, 2, 3, 3, 4, 4, 5][lv - 1], 200),
    (12, "SupplyBase", "Supply Base", "补给基地", "Adds silver at the start of a battle and after every wave.",
     "战斗开始时和每波结束后提供额外银币。", "IngameStartEnergy", 15, lambda lv: 5 * lv, 350),
]

binfo, blevel = [], []
for bid, _btype, eng, cn, deng, dcn, eff, maxlv, effect, base in BUILDINGS:
    name_t = T.add(4100 + bid, eng, cn)
    desc_t = T.add(4120 + bid, deng, dcn)
    level_ids = []
    for lv in range(1, maxlv + 1):
        rid = bid * 100 + lv
        level_ids.append(rid)
        tier = 1 + (lv - 1) * 3 // maxlv
        value = float(effect(lv))
        if bid == 1:
            cond, cval = "None", 0.0
        else:
            cond, cval = "CastleLevel", float(lv)
        ptype, price = "Coin", nice(base * 1.45 ** (lv - 1))
        if bid == 2:
            # the goddess statue is raised by the total number of ads watched
            ptype, price = "Ad", [3, 8, 15, 25, 40, 60, 85, 115, 150, 200][lv - 1]
        elif bid == 3 and lv == 1:
            ptype, price = "ViewAd", 1
        duration = 30 if lv == 1 else int(round(60 * lv ** 2.6 / 10) * 10)
        blevel.append([rid, lv, tier, value, cond, cval, ptype, price, duration])
    binfo.append([bid, name_t, desc_t, eff, level_ids])
write_table("BuildingInfoData", ["id", "name", "desc", "effectType", "levelDatas"], binfo)
write_table("BuildingLevelData", ["id", "level", "tier", "effectValue", "conditionType", "conditionValue",
                                  "priceType", "priceValue", "duration"], blevel)

# ---------------------------------------------------------------- shop

SHOP_HEADER = ["id", "name", "desc", "rewardId", "rewardValue", "priceType", "priceValue", "productKey",
               "buyLimit", "interval", "conditionType", "conditionValue"]


def shop_text(pid, eng, cn, deng, dcn):
    return T.add(6200 + pid, eng, cn), T.add(6300 + pid, deng, dcn)


def build_shop(ad_cooldown):
    """Rows of the shop table; ad_cooldown is the seconds between two ad products."""
    rows = []

    def add(pid, eng, cn, deng, dcn, rid, val, ptype, price, key="", limit=0, interval=0,
            cond="None", cval=0):
        n, d = shop_text(pid, eng, cn, deng, dcn)
        assert rid in REWARD_IDS, (pid, rid)
        rows.append([pid, n, d, rid, val, ptype, price, key, limit, interval, cond, cval])

    # Fixed product cells (ShopProduct 1 .. 10); ad products carry their cooldown as price.
    add(1, "Gem Pouch", "一袋钻石", "Watch an ad for free gems.", "观看广告免费获得钻石。",
        REWARD_GEM, 10, "Ad", ad_cooldown, limit=5)
    add(2, "Free Chest", "免费宝箱", "Watch an ad to open a supply chest.", "观看广告打开一个补给宝箱。",
        1001, 1, "Ad", ad_cooldown, limit=3)
    add(3, "Silver Chest", "白银宝箱", "A chest with coins, units and experience.", "内含金币、单位和经验的宝箱。",
        1003, 1, "Gem", 60)
    add(4, "Golden Chest", "黄金宝箱", "A big chest. Free every three days.", "大型宝箱，每三天免费一次。",
        1004, 1, "Gem", 150)
    add(5, "Free Armory Chest", "免费军械箱", "Watch an ad for a piece of equipment.", "观看广告获得一件装备。",
        1011, 1, "Ad", ad_cooldown, limit=2)
    add(6, "Grand Armory Chest", "大型军械箱", "Two pieces of commander equipment.", "内含两件指挥官装备。",
        1012, 1, "Gem", 120)
    add(7, "Iron Chest", "钢铁宝箱", "Three pieces of equipment, the best odds.", "内含三件装备，高级装备概率最高。",
        1013, 1, "Gem", 300)
    add(8, "Coin Pouch", "一袋金币", "Watch an ad for free coins.", "观看广告免费获得金币。",
        REWARD_COIN, 300, "Ad", ad_cooldown, limit=5)
    add(9, "Coin Chest", "一箱金币", "A chest full of coins.", "满满一箱金币。",
        REWARD_COIN, 3000, "Gem", 100)
    add(10, "Coin Vault", "金币宝库", "A vault of coins.", "一整座金币宝库。",
        REWARD_COIN, 10000, "Gem", 300)
    # Gem packs (store products). They keep clear of the product ids the special-offer locks name
    # (14 to 19, 26 to 29, 34 and 36).
    gem_packs = [(60, 6), (330, 30), (680, 68), (1280, 128), (3280, 328), (6480, 648)]
    for pid, (gems, cash) in zip([11, 12, 13, 20, 21, 22], gem_packs):
        add(pid, "%d Gems" % gems, "%d钻石" % gems, "A pack of gems.", "一包钻石。",
            REWARD_GEM, gems, "Cash", cash, key="blockhold.gem.%d" % gems)
    # Packages (special offers), by package: product id, names, cash price, buy limit, cooldown
    # days. The fixed ids are the offer locks': the starter pack 14 opens 15 and 19, 15 opens 16
    # and 16 opens 18; 26 to 29 and 36 are the packs of commanders 2 to 5 and 7; 17 is the
    # gem-mine package and 34 the premium pass.
    pkg_rows = {
        1: (14, "Starter Pack", "新手礼包", "Coins, gems and a golden chest.", "金币、钻石和黄金宝箱。", 6, 1, 0),
        2: (15, "Special Pack", "特惠礼包", "Gems and two golden chests.", "钻石和两个黄金宝箱。", 30, 0, 1),
        3: (16, "Super Pack", "超值礼包", "Gems and four golden chests.", "钻石和四个黄金宝箱。", 68, 0, 1),
        4: (17, "Gem Mine Package", "钻石矿礼包", "150 gems and a gem mine upgrade.", "150钻石并立即升级钻石矿。", 30, 1, 0),
        5: (18, "Royal Pack", "皇家礼包", "Gems and two royal chests.", "钻石和两个皇家宝箱。", 98, 0, 1),
        6: (19, "Treasure Coffer", "财宝箱", "Lots of gems and coins.", "大量钻石和金币。", 128, 0, 7),
        7: (23, "Royal Guard Pack", "皇家卫兵礼包", "Experience for a special unit and coins.", "特殊单位经验和金币。", 30, 0, 3),
        8: (24, "Lightning Pack", "雷电礼包", "Experience for a rare unit and coins.", "稀有单位经验和金币。", 30, 0, 3),
        9: (25, "Werewolf Pack", "狼人礼包", "Experience for a legendary unit and coins.", "传说单位经验和金币。", 30, 0, 3),
        11: (26, "Commander Pack I", "指挥官礼包一", "A new commander, honor and coins.", "新指挥官、荣誉和金币。", 68, 1, 0),
        12: (27, "Commander Pack II", "指挥官礼包二", "A new commander, honor and coins.", "新指挥官、荣誉和金币。", 68, 1, 0),
        13: (28, "Commander Pack III", "指挥官礼包三", "A new commander, honor and coins.", "新指挥官、荣誉和金币。", 98, 1, 0),
        14: (29, "Commander Pack IV", "指挥官礼包四", "A new commander, honor and coins.", "新指挥官、荣誉和金币。", 98, 1, 0),
        10: (30, "Engineer Pack", "工程师礼包", "Experience for a special unit and coins.", "特殊单位经验和金币。", 30, 0, 3),
        15: (31, "Honor Pack", "荣誉礼包", "Honor and coins for your commanders.", "荣誉和金币。", 68, 0, 3),
        16: (32, "Armory Pack", "军械礼包", "Gems and three grand armory chests.", "钻石和三个大型军械箱。", 30, 0, 1),
        18: (33, "Light Wizard Pack", "光明法师礼包", "Experience for a unit and coins.", "单位经验和金币。", 30, 0, 3),
        17: (34, "Premium Pass", "高级通行证", "Unlocks the premium rewards of the season path.", "解锁赛季之路的高级奖励。", 68, 0, 0),
        19: (36, "Commander Pack V", "指挥官礼包五", "A new commander, honor and coins.", "新指挥官、荣誉和金币。", 98, 1, 0),
    }
    conditions = {4: ("CastleLevel", 2), 11: ("UserLevel", 3), 12: ("UserLevel", 5), 13: ("UserLevel", 8),
                  14: ("UserLevel", 10), 19: ("UserLevel", 12), 17: ("Never", 0)}
    for pkg in sorted(pkg_rows, key=lambda p: pkg_rows[p][0]):
        if pkg not in PACKAGES:
            continue
        pid, eng, cn, deng, dcn, cash, limit, interval = pkg_rows[pkg]
        cond, cval = conditions.get(pkg, ("None", 0))
        add(pid, eng, cn, deng, dcn, 9000 + pkg, 1, "Cash", cash, key="blockhold.package.%d" % pkg,
            limit=limit, interval=interval, cond=cond, cval=cval)
    rows.sort(key=lambda r: r[0])
    return rows


write_table("ShopData", SHOP_HEADER, build_shop(600))
# Variant with longer ad cooldowns, picked through the "ShopAdCdTime" A/B value.
write_table("ShopData_X", SHOP_HEADER, build_shop(1200))

# ---------------------------------------------------------------- daily shop

daily = [
    [1, T.add(6401, "Common Recruit", "普通招募"), T.add(6411, "Recruit a common unit you do not own yet.", "招募一名尚未拥有的普通单位。"),
     1006, 1, 2, "Coin", 800, 40.0],
    [2, T.add(6402, "Rare Recruit", "稀有招募"), T.add(6412, "Recruit a rare unit you do not own yet.", "招募一名尚未拥有的稀有单位。"),
     1007, 1, 2, "Coin", 3000, 20.0],
    [3, T.add(6403, "Special Recruit", "特殊招募"), T.add(6413, "Recruit a special unit you do not own yet.", "招募一名尚未拥有的特殊单位。"),
     1008, 1, 2, "Gem", 150, 10.0],
    [4, T.add(6404, "Legend Recruit", "传说招募"), T.add(6414, "Recruit a legendary unit you do not own yet.", "招募一名尚未拥有的传说单位。"),
     1009, 1, 2, "Gem", 400, 4.0],
    [5, T.add(6405, "{0} Training", "{0}训练"), T.add(6415, "Experience for {0}.", "{0}的经验。"),
     0, 50, 121, "Coin", 10, 100.0],
]
write_table("DailyShopData", ["id", "name", "desc", "rewardId", "rewardValueMin", "rewardValueMax", "priceType",
                              "priceValue", "prob"], daily)

# ---------------------------------------------------------------- sale shop

SALE_HEADER = ["id", "name", "desc", "rewardId", "rewardValue", "priceType", "priceValue", "discountWeight",
               "prob", "productType", "conditionType", "conditionValue"]
sale = []


def sale_row(sid, eng, cn, deng, dcn, rid, val, ptype, price, disc, prob, ptype2, cond="None", cval=0):
    assert rid == 0 or rid in REWARD_IDS, (sid, rid)
    sale.append([sid, T.add(6500 + sid, eng, cn), T.add(6600 + sid, deng, dcn), rid, val, ptype, price, disc,
                 prob, ptype2, cond, cval])


sale_row(1, "{0} Training", "{0}特训", "Discounted experience for {0}.", "{0}的特价经验。", 0, 50, "Gem", 60, 0.7, 30.0, "BP")
sale_row(2, "{0} Drill", "{0}强化训练", "A lot of experience for {0}.", "{0}的大量经验。", 0, 150, "Gem", 200, 0.6, 15.0, "BP",
         "UserLevel", 5)
sale_row(3, "Silver Chest Sale", "白银宝箱特卖", "A silver chest at a discount.", "特价白银宝箱。", 1003, 1, "Gem", 60, 0.7, 20.0, "Chest")
sale_row(4, "Golden Chest Sale", "黄金宝箱特卖", "A golden chest at a discount.", "特价黄金宝箱。", 1004, 1, "Gem", 150, 0.6, 10.0, "Chest",
         "UserLevel", 4)
sale_row(5, "Coin Sale", "金币特卖", "Coins at a discount.", "特价金币。", 1, 5000, "Gem", 160, 0.75, 15.0, "Coin")
sale_row(6, "Rare Recruit Sale", "稀有招募特卖", "A rare unit you do not own yet.", "一名尚未拥有的稀有单位。", 1007, 1, "Gem", 100, 0.8, 8.0,
         "NewBlock")
sale_row(7, "Special Recruit Sale", "特殊招募特卖", "A special unit you do not own yet.", "一名尚未拥有的特殊单位。", 1008, 1, "Gem", 200, 0.75,
         5.0, "NewBlock", "UserLevel", 6)
sale_row(8, "Legend Recruit Sale", "传说招募特卖", "A legendary unit you do not own yet.", "一名尚未拥有的传说单位。", 1009, 1, "Gem", 500, 0.7,
         2.0, "NewBlock", "UserLevel", 10)
sale_row(9, "Armory Chest Sale", "军械箱特卖", "An armory chest at a discount.", "特价军械箱。", 1011, 1, "Gem", 120, 0.7, 8.0, "Chest",
         "UserLevel", 6)
sale_row(10, "Royal Chest Sale", "皇家宝箱特卖", "A royal chest at a discount.", "特价皇家宝箱。", 1005, 1, "Gem", 300, 0.7, 4.0, "Chest",
         "UserLevel", 8)
write_table("SaleShopData", SALE_HEADER, sale)

# ---------------------------------------------------------------- daily sign-in

dr = []
T.add(6700, "Bonus", "额外奖励")
SIGNIN = {
    1: [(1, 1, REWARD_COIN, 500), (2, 2, REWARD_GEM, 20), (1, 0, 1002, 1), (2, 1, REWARD_COIN, 1000),
        (1, 0, REWARD_GEM, 30), (2, 0, 1003, 1), (1, 0, 1004, 1)],
    2: [(2, 0, REWARD_COIN, 800), (2, 0, REWARD_GEM, 30), (1, 1, 1003, 1), (2, 0, REWARD_COIN, 1500),
        (2, 1, REWARD_GEM, 50), (1, 0, 1011, 1), (1, 0, 1005, 1)],
}
REWARD_NAME_TEXT = {REWARD_COIN: 1176, REWARD_GEM: 1177}
rid_counter = 1
for turn, days in SIGNIN.items():
    for day, (typ, special, rid, val) in enumerate(days, 1):
        name = REWARD_NAME_TEXT.get(rid) or CHEST_NAME_TEXT[rid - 1000]
        special_desc = 6700 if special else 0
        dr.append([rid_counter, day, turn, typ, special if day < 7 else 0, special_desc, name, rid, val])
        rid_counter += 1
write_table("DailyReward", ["id", "day", "turn", "type", "specialType", "specialDesc", "desc", "rewardId",
                            "rewardValue"], dr)

# ---------------------------------------------------------------- quests

QUESTS = [
    # id, condition, goal, reward, amount, progress points, weight, name eng/cn, desc eng/cn
    (1, "PlayGame", 1, REWARD_COIN, 200, 10, 10, "First Battle", "初次出征",
     "Fight {1} battle.", "进行{1}次战斗。"),
    (2, "PlayGame", 3, REWARD_COIN, 400, 15, 10, "Veteran", "身经百战", "Fight {1} {0}.", "进行{1}次{0}。"),
    (3, "PlayGameStage", 2, REWARD_COIN, 400, 15, 8, "Return to {0}", "重返{0}", "Fight {1} times on {0}.", "在{0}战斗{1}次。"),
    (4, "ClearStage", 1, REWARD_GEM, 10, 20, 6, "Conquer {0}", "征服{0}", "Clear {0} {1} time.", "通关{0}{1}次。"),
    (5, "PlayGameEndless", 1, REWARD_GEM, 10, 20, 6, "No End in Sight", "永无止境", "Play {0} {1} time.", "进行{1}次{0}。"),
    (6, "OpenLootbox", 2, REWARD_COIN, 300, 10, 8, "Treasure Hunter", "寻宝者", "Open {1} {0}.", "打开{1}个{0}。"),
    (7, "OpenLootboxSupply", 1, REWARD_COIN, 300, 10, 6, "Supplies", "补给到了", "Claim {0} in the shop {1} time.",
     "在商店领取{1}次{0}。"),
    (8, "ProgressDay", 20, REWARD_COIN, 300, 10, 8, "Hold the Line", "坚守阵地", "Survive {1} waves.", "坚持{1}波。"),
    (9, "MakeBlock", 30, REWARD_COIN, 300, 10, 8, "Recruiter", "招兵买马", "Buy {1} units in battle.", "在战斗中购买{1}个单位。"),
    (10, "MakeBlockHighCost", 5, REWARD_COIN, 400, 15, 5, "Elite Troops", "精兵强将",
     "Buy {1} units costing {0} or more.", "购买{1}个费用不低于{0}的单位。"),
    (11, "MakeBlockLowCost", 15, REWARD_COIN, 300, 10, 5, "Cheap and Cheerful", "物美价廉",
     "Buy {1} units costing {0} or less.", "购买{1}个费用不高于{0}的单位。"),
    (12, "DestroyBlock", 100, REWARD_COIN, 400, 15, 8, "Monster Slayer", "怪物杀手", "Defeat {1} enemies.", "击败{1}个敌人。"),
    (13, "DestroyBlockType", 40, REWARD_COIN, 400, 15, 6, "Hunter", "猎手", "Defeat {1} {0} enemies.", "击败{1}个{0}敌人。"),
    (14, "GetTax", 500, REWARD_GEM, 5, 10, 6, "Tax Day", "收税日", "Collect {1} coins of tax.", "收取{1}金币税收。"),
    (15, "UseBlock", 2, REWARD_COIN, 300, 10, 6, "Trusted {0}", "信赖的{0}", "Fight {1} battles with {0} in your deck.",
     "携带{0}进行{1}场战斗。"),
    (16, "UseBlockType", 2, REWARD_COIN, 300, 10, 6, "{0} Tactics", "{0}战术", "Fight {1} battles with {0} units in your deck.",
     "携带{0}单位进行{1}场战斗。"),
    (17, "MergeBlock", 30, REWARD_COIN, 300, 10, 8, "Stronger Together", "合而为一", "Merge units {1} times.", "合成单位{1}次。"),
    (18, "GetArtifact", 3, REWARD_COIN, 400, 15, 6, "Collector", "收藏家", "Obtain {1} artifacts.", "获得{1}件神器。"),
    (19, "UseGold", 2000, REWARD_GEM, 10, 15, 6, "Big Spender", "挥金如土", "Spend {1} coins.", "消耗{1}金币。"),
    (20, "UseSilver", 1000, REWARD_COIN, 300, 10, 8, "Silver Flow", "银币流通", "Spend {1} silver in battle.", "在战斗中消耗{1}银币。"),
    (21, "TouchCitizen", 5, REWARD_COIN, 200, 10, 6, "Friendly Neighbour", "热心邻居", "Greet {1} townsfolk.", "与{1}位居民打招呼。"),
    (22, "UseCommander", 2, REWARD_COIN, 300, 10, 5, "Loyal Officer", "忠诚部下", "Fight {1} battles led by {0}.", "由{0}率领进行{1}场战斗。"),
    (23, "UseCommanderActive", 3, REWARD_COIN, 300, 10, 6, "Command!", "号令全军", "Use the commander skill {1} times.",
     "使用指挥官技能{1}次。"),
    (24, "Share", 1, REWARD_GEM, 5, 10, 2, "Spread the Word", "广而告之", "Share the game {1} time.", "分享游戏{1}次。"),
    (25, "PlayGame", 5, REWARD_GEM, 10, 20, 4, "Battle Hardened", "久经沙场", "Fight {1} {0}.", "进行{1}次{0}。"),
    (26, "DestroyBlock", 300, REWARD_GEM, 15, 20, 4, "Exterminator", "清剿者", "Defeat {1} enemies.", "击败{1}个敌人。"),
    (27, "MergeBlock", 80, REWARD_GEM, 10, 20, 4, "Master Merger", "合成大师", "Merge units {1} times.", "合成单位{1}次。"),
    (28, "ProgressDay", 50, REWARD_GEM, 10, 20, 4, "Endurance", "持久战", "Survive {1} waves.", "坚持{1}波。"),
    (29, "OpenLootbox", 5, REWARD_GEM, 10, 20, 4, "Lucky Finder", "幸运儿", "Open {1} {0}.", "打开{1}个{0}。"),
    (30, "MakeBlock", 80, REWARD_GEM, 10, 20, 4, "Army Builder", "扩军备战", "Buy {1} units in battle.", "在战斗中购买{1}个单位。"),
    (31, "PlayGameEvent", 1, REWARD_GEM, 10, 20, 6, "Challenger", "挑战者", "Play {1} challenge stage.", "进行{1}次挑战关卡。"),
    (32, "PlayGameEvent", 3, REWARD_HONOR, 30, 20, 4, "Challenge Seeker", "勇于挑战", "Play {1} challenge stages.",
     "进行{1}次挑战关卡。"),
]
qrows = []
for qid, cond, goal, rid, val, pts, prob, neng, ncn, deng, dcn in QUESTS:
    qrows.append([qid, T.add(12000 + qid, neng, ncn), T.add(12200 + qid, deng, dcn), cond, goal, rid, val, pts,
                  float(prob)])
write_table("QuestData", ["id", "name", "desc", "conditionType", "conditionValue", "rewardId", "rewardValue",
                          "rewardProgressScore", "prob"], qrows)
write_table("QuestProgressRewardData", ["id", "goalValue", "rewardId", "rewardValue"],
            [[1, 30, 4, 1], [2, 60, 5, 1], [3, 100, 6, 1]])
T.add(6109, "Supply Chest", "补给宝箱")

# ---------------------------------------------------------------- season

SEASONS = [
    (1, "None", "None", "Season", "赛季", "No season is running.", "当前没有赛季活动。", 1004, 1, 1005, 1),
    (2, "SeasonSpring", "Path", "Spring Festival", "春日庆典", "Flowers bloom across the kingdom.", "王国百花盛开。",
     1014, 2, 1015, 2),
    (3, "SeasonSummer", "Path", "Summer Games", "夏日竞技", "Heat up the battlefield.", "让战场热起来。", 1014, 2, 1015, 2),
    (4, "SeasonAutumn", "Path", "Harvest Moon", "丰收之月", "Reap the rewards of autumn.", "收获秋天的奖励。", 1014, 2, 1015, 2),
    (5, "SeasonWinter", "Path", "Winter Frost", "冬日冰霜", "Brave the snowstorm.", "勇闯暴风雪。", 1014, 2, 1015, 2),
    (6, "Valentine", "Path", "Sweetheart Days", "甜蜜时光", "A season full of sweets.", "充满甜蜜的赛季。", 1014, 2, 1015, 2),
]
srows = []
for sid, key, typ, neng, ncn, deng, dcn, mr, mv, sr, sv in SEASONS:
    srows.append([sid, key, typ, T.add(13000 + sid, neng, ncn), T.add(13010 + sid, deng, dcn),
                  "season_title_%d" % sid, "season_path_bg_%d" % sid, mr, mv, sr, sv])
write_table("SeasonEventConfigData", ["id", "eventKey", "eventType", "name", "desc", "titleFileName",
                                      "pathBgFileName", "mainRewardId", "mainRewardValue", "subRewardId",
                                      "subRewardValue"], srows)

MISSIONS = [
    (1, "PlayGame", 3, "Normal", 40, 60, "Daily Battles", "每日战斗", "Fight {1} battles.", "进行{1}场战斗。"),
    (2, "OpenLootbox", 2, "Normal", 40, 60, "Loot Run", "战利品", "Open {1} {0}.", "打开{1}个{0}。"),
    (3, "MergeBlock", 30, "Normal", 30, 50, "Merge Mania", "合成狂热", "Merge units {1} times.", "合成单位{1}次。"),
    (4, "DestroyBlock", 150, "Normal", 40, 60, "Monster Hunt", "怪物狩猎", "Defeat {1} enemies.", "击败{1}个敌人。"),
    (5, "UseGold", 1500, "Normal", 30, 50, "Shopping Spree", "购物狂欢", "Spend {1} coins.", "消耗{1}金币。"),
    (6, "TouchCitizen", 5, "Normal", 20, 40, "Town Visit", "走访城镇", "Greet {1} townsfolk.", "与{1}位居民打招呼。"),
    (7, "ProgressDay", 30, "Premium", 0, 80, "Long March", "长征", "Survive {1} waves.", "坚持{1}波。"),
    (8, "MakeBlock", 60, "Premium", 0, 80, "Reinforcements", "增援", "Buy {1} units in battle.", "在战斗中购买{1}个单位。"),
    (9, "UseCommanderActive", 5, "Premium", 0, 60, "Leadership", "领导力", "Use the commander skill {1} times.",
     "使用指挥官技能{1}次。"),
    (10, "PlayGameEvent", 1, "Premium", 0, 60, "Daily Challenge", "每日挑战", "Play {1} challenge stage.", "进行{1}次挑战关卡。"),
]
mrows = []
for mid, cond, goal, mtype, dv, pv, neng, ncn, deng, dcn in MISSIONS:
    mrows.append([mid, T.add(13100 + mid, neng, ncn), T.add(13200 + mid, deng, dcn), cond, goal, mtype, dv, pv])
write_table("SeasonEventMissionData", ["id", "name", "desc", "conditionType", "conditionValue", "missionType",
                                       "defaultRewardValue", "premiumRewardValue"], mrows)

PATH_LEVELS = 30
prow = []
for lv in range(1, PATH_LEVELS + 1):
    xp = 0 if lv == PATH_LEVELS else 100 + 10 * (lv - 1)
    price = 10 + 2 * lv
    if lv % 10 == 0:
        dflt = (1004, 1)
    elif lv % 5 == 0:
        dflt = (1003, 1)
    elif lv % 2 == 0:
        dflt = (REWARD_GEM, 10 + lv)
    else:
        dflt = (REWARD_COIN, 300 + 50 * lv)
    if lv in (20, 30):
        prem = (1014, 1) if lv == 20 else (1015, 1)   # replaced by the running season's rewards
    elif lv % 5 == 0:
        prem = (1005, 1)
    elif lv % 3 == 0:
        prem = (1011, 1)
    elif lv % 2 == 0:
        prem = (REWARD_GEM, 30 + 2 * lv)
    else:
        prem = (REWARD_HONOR, 20 + 5 * lv)
    prow.append([lv, xp, "Gem", price, dflt[0], dflt[1], prem[0], prem[1]])
write_table("SeasonEventPathData", ["id", "xp", "priceType", "priceValue", "defaultRewardId", "defaultRewardValue",
                                    "premiumRewardId", "premiumRewardValue"], prow)

# ---------------------------------------------------------------- tips

TIPS = [
    (1, "None", 0, 0, "Merge two identical units to make a stronger one.", "合成两个相同的单位可以得到更强的单位。"),
    (2, "None", 0, 0, "Every fifth wave raises the level of newly bought units.", "每过五波，新购买单位的等级都会提升。"),
    (3, "None", 0, 0, "Opening new land can reveal treasure.", "开拓新的领地有机会获得宝藏。"),
    (4, "UserLevel", 1, 5, "Upgrade the castle to raise the silver cap.", "升级城堡可以提高银币上限。"),
    (5, "UserLevel", 2, 10, "The daily shop restocks every day.", "每日商店每天都会刷新商品。"),
    (6, "UserLevel", 3, 50, "Finish quests to earn progress points and bonus chests.", "完成任务可获得任务积分和额外宝箱。"),
    (7, "UserLevel", 5, 50, "Endless mode rewards you for every wave you survive.", "无尽模式中每坚持一波都能获得奖励。"),
    (8, "EnterHome", 0, 0, "Tap townsfolk in the town for coins and gems.", "点击城镇中的居民可以获得金币和钻石。"),
    (9, "EnterHome", 0, 0, "Send loot boxes with trade wagons to turn them into chests.", "用商队运送战利品箱，就能换来宝箱。"),
    (10, "EnterStage", 1, 3, "Place ranged units behind your melee units.", "把远程单位放在近战单位后方。"),
    (11, "EnterStage", 4, 10, "Support units boost the units around them.", "辅助单位可以强化周围的单位。"),
    (12, "EnterStage", 11, 100, "Stronger enemies appear every fifth wave. Be ready!", "每隔五波会出现强敌，做好准备！"),
    (13, "EnterEndless", 0, 0, "The merchant visits after every wave in endless mode.", "无尽模式中每波结束后商人都会到来。"),
    (14, "EnterEvent", 1, 100, "Each challenge stage has its own rule. Read it before you start.", "每个挑战关卡都有特殊规则，开始前请仔细阅读。"),
    (15, "AccountLink", 0, 0, "Link your account to keep your progress safe.", "绑定账号可以保护你的游戏进度。"),
    (16, "None", 0, 0, "Commanders lead your army with powerful skills.", "指挥官可以用强大的技能带领你的军队。"),
    (17, "UserLevel", 4, 50, "Dismantle spare equipment for iron.", "分解多余的装备可以获得铁。"),
    (113, "None", 0, 0, "Loading the kingdom...", "正在载入王国……"),
    (114, "None", 0, 0, "Gathering the troops...", "正在集结部队……"),
]
trows = []
for tid, cond, lo, hi, eng, cn in TIPS:
    trows.append([tid, T.add(14000 + tid, eng, cn), cond, lo, hi])
write_table("TipData", ["id", "desc", "conditionType", "conditionValueMin", "conditionValueMax"], trows)

T.write()
print("economy tables written to", TABLE_DIR)
