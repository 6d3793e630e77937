#!/usr/bin/env python3
"""Quick source-level check of the economy tables (the compiled check is the content test).

Checks enum names, ids that rows refer to, level numbering and text ids. Exit code 1 on any
problem. Run: python3 tools/content_gen/economy_check.py
"""
import csv
import glob
import os
import sys

from table_writer import TABLE_DIR

ENUMS = {
    "RewardType": "Coin Gem LootBoxTicket Block Chest Package LootScore QuestProgressScore Honor Commander "
                  "Equip Iron SeasonEventToken Max",
    "CurrencyType": "None Coin Gem Cash Ad LootBoxTicket1 LootBoxTicket2 LootBoxTicket3 LootBoxTicket4 "
                    "QuestProgress EventStageToken Honor Iron SeasonEventToken ViewAd AdAccelerate",
    "UnlockConditionType": "None CastleLevel StageClear UserLevel SeasonEvent Never",
    "BuildingEffectType": "None CastleHp AdBonus WorkerSpd IdleRewardCoin IdleRewardGem IngameClearHeal "
                          "IngameStartEnergy BlockStatusRange BlockStatusMagic BlockStatusSupport BlockStatusMelee "
                          "TradeCarriageCount",
    "ShopProductType": "Gem Coin NewBlock Chest BP",
    "QuestConditionType": "PlayGame PlayGameStage PlayGameEndless PlayGameEvent ClearStage OpenLootbox "
                          "OpenLootboxSupply ProgressDay MakeBlock MakeBlockHighCost MakeBlockLowCost DestroyBlock "
                          "DestroyBlockType GetTax UseBlock UseBlockType MergeBlock GetArtifact UseGold UseSilver "
                          "TouchCitizen UseCommander UseCommanderActive Share MAX",
    "SeasonEventKey": "None SeasonSpring SeasonSummer SeasonAutumn SeasonWinter Valentine",
    "SeasonEventType": "None Path Collect",
    "SeasonEventUserType": "None Normal Premium",
    "TipConditionType": "None UserLevel EnterHome EnterStage EnterEndless EnterEvent AccountLink",
}
ENUMS = {k: set(v.split()) for k, v in ENUMS.items()}

ENUM_COLUMNS = {
    "RewardData": {"itemType": "RewardType"},
    "BuildingInfoData": {"effectType": "BuildingEffectType"},
    "BuildingLevelData": {"conditionType": "UnlockConditionType", "priceType": "CurrencyType"},
    "ShopData": {"priceType": "CurrencyType", "conditionType": "UnlockConditionType"},
    "ShopData_X": {"priceType": "CurrencyType", "conditionType": "UnlockConditionType"},
    "SaleShopData": {"priceType": "CurrencyType", "productType": "ShopProductType",
                     "conditionType": "UnlockConditionType"},
    "DailyShopData": {"priceType": "CurrencyType"},
    "QuestData": {"conditionType": "QuestConditionType"},
    "SeasonEventConfigData": {"eventKey": "SeasonEventKey", "eventType": "SeasonEventType"},
    "SeasonEventMissionData": {"conditionType": "QuestConditionType", "missionType": "SeasonEventUserType"},
    "SeasonEventPathData": {"priceType": "CurrencyType"},
    "TipData": {"conditionType": "TipConditionType"},
}
TEXT_COLUMNS = {
    "BuildingInfoData": ["name", "desc"], "ChestData": ["name", "desc"], "ShopData": ["name", "desc"],
    "ShopData_X": ["name", "desc"], "SaleShopData": ["name", "desc"], "DailyShopData": ["name", "desc"],
    "DailyReward": ["specialDesc", "desc"], "QuestData": ["name", "desc"],
    "SeasonEventConfigData": ["name", "desc"], "SeasonEventMissionData": ["name", "desc"], "TipData": ["desc"],
}
REWARD_COLUMNS = {
    "PlayerLevelData": ["rewardId"], "TradeData": ["rewardId"], "ShopData": ["rewardId"],
    "ShopData_X": ["rewardId"], "SaleShopData": ["rewardId"], "DailyShopData": ["rewardId"],
    "DailyReward": ["rewardId"], "QuestData": ["rewardId"], "QuestProgressRewardData": ["rewardId"],
    "SeasonEventConfigData": ["mainRewardId", "subRewardId"],
    "SeasonEventPathData": ["defaultRewardId", "premiumRewardId"],
}

problems = []


def load(name):
    rows = []
    files = [os.path.join(TABLE_DIR, name + ".csv")] + sorted(glob.glob(os.path.join(TABLE_DIR, name + ".*.csv")))
    for path in files:
        if not os.path.exists(path):
            continue
        with open(path, encoding="utf-8", newline="") as f:
            for r in csv.DictReader(f):
                if r["id"] and not r["id"].startswith("#"):
                    rows.append(r)
    return rows


def ids(rows):
    return {int(r["id"]) for r in rows}


tables = {n: load(n) for n in set(ENUM_COLUMNS) | set(TEXT_COLUMNS) | set(REWARD_COLUMNS) |
          {"TextData", "BlockInfoData", "CommanderData", "CommanderEquipData", "ChestOrder"}}
texts = ids(tables["TextData"])
rewards = {int(r["id"]): r for r in tables["RewardData"]}
chests = ids(tables["ChestData"])

for name, cols in ENUM_COLUMNS.items():
    for r in tables[name]:
        for col, enum in cols.items():
            if r[col] not in ENUMS[enum]:
                problems.append("%s %s: %s=%r is no %s" % (name, r["id"], col, r[col], enum))
for name, cols in TEXT_COLUMNS.items():
    for r in tables[name]:
        for col in cols:
            v = int(r[col] or 0)
            if v > 0 and v not in texts:
                problems.append("%s %s: text %d of %s missing" % (name, r["id"], v, col))
for name, cols in REWARD_COLUMNS.items():
    for r in tables[name]:
        for col in cols:
            v = int(r[col] or 0)
            if v == 0 and name in ("SaleShopData", "DailyShopData"):
                continue
            if v not in rewards:
                problems.append("%s %s: reward %d of %s missing" % (name, r["id"], v, col))

targets = {"Block": ids(tables["BlockInfoData"]), "Commander": ids(tables["CommanderData"]),
           "Equip": ids(tables["CommanderEquipData"]), "Chest": chests}
for rid, r in rewards.items():
    kind = r["itemType"]
    if kind in targets and int(r["itemId"]) not in targets[kind]:
        problems.append("RewardData %d: %s %s missing" % (rid, kind, r["itemId"]))
for r in tables["ChestOrder"]:
    if int(r["chestId"]) not in chests:
        problems.append("ChestOrder %s: chest %s missing" % (r["id"], r["chestId"]))

levels = {int(r["id"]) for r in load("BuildingLevelData")}
for r in tables["BuildingInfoData"]:
    for lid in r["levelDatas"].split(";"):
        if int(lid) not in levels:
            problems.append("BuildingInfoData %s: level row %s missing" % (r["id"], lid))
for name in ("PlayerLevelData", "SeasonEventPathData", "QuestProgressRewardData"):
    got = [int(r["id"]) for r in load(name)]
    if got != list(range(1, len(got) + 1)):
        problems.append("%s ids do not run 1..N" % name)

for p in problems:
    print(p)
print("%d problem(s)" % len(problems))
sys.exit(1 if problems else 0)
