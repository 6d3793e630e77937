"""Commanders, their levels, skills, lobby buffs, equipment and equipment options."""
from table_writer import write_table

MAX_LEVEL = 30


def tier_of(level):
    return min(level // 10 + 1, 4)


# id, eng, cn, desc eng, desc cn, unlockCond, unlockValue, priceType, priceValue, hpWeight, atkWeight.
# Ids 1 to 8 follow the commander figures (knight, ranger, bard, wizard, priest, viking, ninja,
# king); 7 comes only with its shop package (reward row 3007), so it never unlocks for a price.
COMMANDERS = [
    (1, "Captain Leon", "雷昂队长", "A veteran captain who leads from the front line.", "身先士卒的老练队长。",
     "None", 0, "Coin", 0, 1.0, 1.0),
    (2, "Ranger Sylva", "游侠希尔瓦", "A forest ranger whose arrows never miss.", "百发百中的森林游侠。",
     "UserLevel", 3, "Coin", 3000, 0.9, 1.2),
    (3, "Bard Lyra", "吟游诗人莉拉", "Her songs heal the wounded and fill the coffers.", "她的歌声能治愈伤员，充实金库。",
     "CastleLevel", 3, "Coin", 8000, 1.1, 0.9),
    (4, "Archmage Orin", "大法师奥林", "A master of fire who rains meteors on his foes.", "操纵烈焰、召唤陨石的法术大师。",
     "StageClear", 3, "Gem", 300, 0.9, 1.3),
    (5, "Sage Mira", "贤者米拉", "A sage who bends time itself.", "能够扭曲时间的贤者。",
     "StageClear", 5, "Gem", 600, 1.2, 1.1),
    (6, "Jarl Bjorn", "雅尔·比约恩", "A raider from the north who never leaves a village unplundered.", "来自北方的劫掠者，所到之处必有收获。",
     "StageClear", 7, "Gem", 900, 1.3, 1.0),
    (7, "Shadow Kaede", "影之枫", "A ninja who fights beside her own shadows.", "与自己的影子并肩作战的忍者。",
     "Never", 0, "Gem", 0, 0.85, 1.4),
    (8, "King Aldric", "国王奥德里克", "The king himself, with the royal treasury behind him.", "国王亲临战场，身后是整个王室宝库。",
     "StageClear", 9, "Gem", 1500, 1.2, 1.2),
]

# Active skills: id, eng, cn, desc eng, desc cn, cooltime, v1, v2, v3, growth, levelValues (per tier).
# In the texts {0} is v1, {1} is v2 as a percentage and {2} is v3.
ACTIVES = [
    (1, "Rallying Cry", "集结号令", "Melee blocks gain {1}% attack for the rest of the battle.",
     "本场战斗中近战单位攻击力提高{1}%。", 10, 0.0, 0.1, 0.0, "Value2", [0.0, 0.02, 0.04, 0.06]),
    (2, "Arrow Rain", "箭雨", "Shoots an arrow at each of up to {2} enemies for {0}x the commander's attack.",
     "向最多{2}名敌人各射出一支箭，造成指挥官攻击力{0}倍的伤害。", 8, 3.0, 0.0, 5.0, "Value1", [0.0, 0.5, 1.0, 1.5]),
    (3, "Song of Rest", "安息之歌", "Heals every block for {1}% of its max HP.",
     "为所有单位恢复{1}%最大生命值。", 10, 0.0, 0.3, 0.0, "Cooltime", [0.0, -1.0, -2.0, -3.0]),
    (4, "Meteor", "陨石术", "Deals {0}x the commander's attack to every enemy.",
     "对所有敌人造成指挥官攻击力{0}倍的伤害。", 12, 5.0, 0.0, 0.0, "Value1", [0.0, 1.0, 2.0, 3.0]),
    (5, "Time Stop", "时间静止", "Freezes every enemy for {2} turns.",
     "冻结所有敌人{2}回合。", 15, 0.0, 0.0, 2.0, "Cooltime", [0.0, -1.5, -3.0, -4.5]),
    (6, "Plunder", "劫掠", "Gain silver equal to {1}% of the commander's HP, twice as much between waves.",
     "获得相当于指挥官生命值{1}%的银币，波次间隙时翻倍。", 10, 0.0, 0.5, 0.0, "Value2", [0.0, 0.1, 0.2, 0.3]),
    (7, "Shadow Clone", "影分身", "Blocks of your deck join the battle on free land, {0} per use.",
     "卡组中的单位加入战斗，每次{0}个，出现在空闲的土地上。", 14, 1.0, 0.0, 0.0, "Value1", [0.0, 0.0, 1.0, 1.0]),
    (8, "Royal Treasury", "王室宝库", "Grants a random artifact.",
     "获得一件随机神器。", 25, 1.0, 0.0, 0.0, "Cooltime", [0.0, -2.0, -4.0, -6.0]),
]

# Passive skills: id, eng, cn, desc eng, desc cn, v1, v2, v3, levelValues (growth of v2 per tier).
# In the texts {1} is v2 as a percentage.
PASSIVES = [
    (1, "Vanguard", "先锋", "Melee blocks gain {1}% max HP.", "近战单位最大生命值提高{1}%。",
     0.0, 0.1, 0.0, [0.0, 0.05, 0.1, 0.15]),
    (2, "Keen Sight", "锐眼", "Range blocks gain {1}% attack.", "远程单位攻击力提高{1}%。",
     0.0, 0.1, 0.0, [0.0, 0.05, 0.1, 0.15]),
    (3, "Soothing Tune", "抚慰曲调", "Healing of your blocks +{1}%.", "己方单位受到的治疗效果提高{1}%。",
     0.0, 0.1, 0.0, [0.0, 0.05, 0.1, 0.15]),
    (4, "Arcane Mastery", "奥术精通", "Magic blocks gain {1}% attack.", "魔法单位攻击力提高{1}%。",
     0.0, 0.1, 0.0, [0.0, 0.05, 0.1, 0.15]),
    (5, "Wisdom", "智慧", "All blocks gain {1}% attack.", "所有单位攻击力提高{1}%。",
     0.0, 0.05, 0.0, [0.0, 0.03, 0.06, 0.09]),
    (6, "Raider", "掠夺者", "Blocks cost {1}% less.", "单位价格降低{1}%。",
     0.0, 0.05, 0.0, [0.0, 0.02, 0.04, 0.06]),
    (7, "Swift Steps", "迅捷步伐", "Melee and Range blocks gain {1}% evasion.", "近战和远程单位闪避率提高{1}%。",
     0.0, 0.05, 0.0, [0.0, 0.02, 0.04, 0.06]),
    (8, "Royal Guard", "皇家卫队", "All blocks gain {1}% max HP.", "所有单位最大生命值提高{1}%。",
     0.0, 0.05, 0.0, [0.0, 0.03, 0.06, 0.09]),
]

# Lobby buffs: id, target, desc eng, desc cn, levelValues (per band of 10 levels)
BUFFS = [
    (1, "Melee", "Melee blocks +{0}% attack and HP.", "近战单位攻击力和生命值+{0}%。", [0.02, 0.04, 0.06, 0.08]),
    (2, "Range", "Range blocks +{0}% attack and HP.", "远程单位攻击力和生命值+{0}%。", [0.02, 0.04, 0.06, 0.08]),
    (3, "Support", "Support blocks +{0}% attack and HP.", "辅助单位攻击力和生命值+{0}%。", [0.02, 0.04, 0.06, 0.08]),
    (4, "Magic", "Magic blocks +{0}% attack and HP.", "魔法单位攻击力和生命值+{0}%。", [0.02, 0.04, 0.06, 0.08]),
    (5, "None", "All blocks +{0}% attack and HP.", "所有单位攻击力和生命值+{0}%。", [0.01, 0.02, 0.03, 0.04]),
    (6, "Melee", "Melee blocks +{0}% attack and HP.", "近战单位攻击力和生命值+{0}%。", [0.03, 0.05, 0.07, 0.09]),
    (7, "Range", "Range blocks +{0}% attack and HP.", "远程单位攻击力和生命值+{0}%。", [0.03, 0.05, 0.07, 0.09]),
    (8, "None", "All blocks +{0}% attack and HP.", "所有单位攻击力和生命值+{0}%。", [0.015, 0.025, 0.035, 0.045]),
]

ITEM_TYPES = ["Sword", "Bow", "Harp", "Staff", "Book"]  # index + 1 = the commander who favours it
TIER_EN = {1: "Worn", 2: "Iron", 3: "Silver", 4: "Golden", 5: "Legendary"}
TIER_CN = {1: "破旧的", 2: "铁制", 3: "白银", 4: "黄金", 5: "传说"}
NOUN_EN = {"Sword": ("Sword", "Blade"), "Bow": ("Bow", "Longbow"), "Harp": ("Harp", "Lyre"),
           "Staff": ("Staff", "Wand"), "Book": ("Tome", "Grimoire")}
NOUN_CN = {"Sword": ("长剑", "战刃"), "Bow": ("短弓", "长弓"), "Harp": ("竖琴", "七弦琴"),
           "Staff": ("法杖", "魔杖"), "Book": ("典籍", "魔典")}
# Merge sums: base-5 digits so the sum of four pieces names the mix of item types.
MERGE_CODE = {"Sword": 1, "Bow": 5, "Harp": 25, "Staff": 125, "Book": 625}
TIER_HP = {1: 5, 2: 12, 3: 30, 4: 70, 5: 160}
TIER_ATK = {1: 3, 2: 8, 3: 18, 4: 40, 5: 90}
TIER_MAT = {1: 5, 2: 15, 3: 40, 4: 100, 5: 250}
TYPE_STAT = {"Sword": (0.8, 1.3), "Bow": (0.7, 1.4), "Harp": (1.2, 0.8), "Staff": (0.8, 1.3), "Book": (1.4, 0.7)}
OPTION_VALUE = {2: 0.03, 3: 0.05, 4: 0.08, 5: 0.12}
OPTION_TARGET = {
    "Sword": ("Melee blocks +{0}% attack.", "近战单位攻击力+{0}%。"),
    "Bow": ("Range blocks +{0}% attack.", "远程单位攻击力+{0}%。"),
    "Harp": ("Support blocks +{0}% max HP.", "辅助单位最大生命值+{0}%。"),
    "Staff": ("Magic blocks +{0}% attack.", "魔法单位攻击力+{0}%。"),
    "Book": ("All blocks +{0}% max HP.", "所有单位最大生命值+{0}%。"),
}
# The private option lowers the cooldown by the share value1 (negative; the text shows it as a
# positive percentage).
PRIVATE_TEXT = ("Worn by its own commander: skill cooldown -{0}%.",
                "由专属指挥官装备时：技能冷却时间-{0}%。")
PRIVATE_VALUE = {4: -0.1, 5: -0.2}


def equip_id(tier, type_index, variant):
    return tier * 100 + type_index * 10 + variant


def equipment_ids():
    out = []
    for tier in range(1, 6):
        for ti, _t in enumerate(ITEM_TYPES, start=1):
            for variant in ((1, 2) if tier <= 4 else (1,)):
                out.append(equip_id(tier, ti, variant))
    return out


def build_commanders(texts):
    rows = []
    for (cid, en, cn, den, dcn, uc, uv, pt, pv, hw, aw) in COMMANDERS:
        n = texts.add(540000 + cid * 10, en, cn)
        d = texts.add(540000 + cid * 10 + 1, den, dcn)
        rows.append([cid, n, d, uc, uv, pt, pv, hw, aw, cid, cid, cid])
    write_table("CommanderData", ["id", "name", "desc", "unlockCond", "unlockValue", "priceType", "priceValue",
                                  "hpWeight", "atkWeight", "active", "passive", "buff"], rows)

    levels = []
    for lv in range(1, MAX_LEVEL + 1):
        hp = 100 + (lv - 1) * 5
        atk = 30 + (lv - 1) * 6
        bonus = round(0.01 * (lv - 1), 4)
        xp = 0 if lv == 1 else 10 * lv
        price = 0 if lv == 1 else int(round(100 * lv ** 1.5, -1))
        levels.append([lv, lv, tier_of(lv), hp, atk, bonus, xp, price])
    write_table("CommanderLevelData", ["id", "level", "tier", "hp", "atk", "blockBonusStat", "xp", "price"], levels)
    top_tier = max(r[2] for r in levels)

    act = []
    for (sid, en, cn, den, dcn, cd, v1, v2, v3, growth, lvals) in ACTIVES:
        assert len(lvals) >= top_tier
        n = texts.add(541000 + sid * 10, en, cn)
        d = texts.add(541000 + sid * 10 + 1, den, dcn)
        act.append([sid, n, d, cd, v1, v2, v3, growth, lvals])
    write_table("CommanderActiveData", ["id", "name", "desc", "cooltime", "value1", "value2", "value3",
                                        "growthValue", "levelValues"], act)

    pas = []
    for (sid, en, cn, den, dcn, v1, v2, v3, lvals) in PASSIVES:
        assert len(lvals) >= top_tier
        n = texts.add(542000 + sid * 10, en, cn)
        d = texts.add(542000 + sid * 10 + 1, den, dcn)
        pas.append([sid, n, d, v1, v2, v3, lvals])
    write_table("CommanderPassiveData", ["id", "name", "desc", "value1", "value2", "value3", "levelValues"], pas)

    buffs = []
    for (bid, target, den, dcn, lvals) in BUFFS:
        assert len(lvals) == MAX_LEVEL // 10 + 1
        d = texts.add(543000 + bid * 10, den, dcn)
        buffs.append([bid, d, target, lvals])
    write_table("CommanderBuffData", ["id", "desc", "target", "levelValues"], buffs)

    build_equipment(texts)


def build_equipment(texts):
    equip, options = [], []
    for tier in range(2, 6):
        for ti, t in enumerate(ITEM_TYPES, start=1):
            oid = tier * 10 + ti
            d = texts.add(546000 + oid * 10, *OPTION_TARGET[t])
            options.append([oid, d, OPTION_VALUE[tier], 0.0])
    for tier in (4, 5):
        oid = 100 + tier * 10
        d = texts.add(546000 + oid * 10, *PRIVATE_TEXT)
        options.append([oid, d, PRIVATE_VALUE[tier], 0.0])
    for tier in range(1, 6):
        for ti, t in enumerate(ITEM_TYPES, start=1):
            for variant in ((1, 2) if tier <= 4 else (1,)):
                eid = equip_id(tier, ti, variant)
                name = texts.add(544000 + eid, f"{TIER_EN[tier]} {NOUN_EN[t][variant - 1]}",
                                 f"{TIER_CN[tier]}{NOUN_CN[t][variant - 1]}")
                hw, aw = TYPE_STAT[t]
                vbonus = 1.15 if variant == 2 else 1.0
                hp = int(round(TIER_HP[tier] * hw * vbonus))
                atk = int(round(TIER_ATK[tier] * aw * vbonus))
                merge_cond = 4 * MERGE_CODE[t] if (tier >= 2 and variant == 1) else 0
                option = 0 if tier == 1 or (tier == 2 and variant == 1) else tier * 10 + ti
                private = 100 + tier * 10 if tier >= 4 else 0
                equip.append([eid, name, f"equip_{t.lower()}_{tier}_{variant}", t, tier, MERGE_CODE[t], merge_cond,
                              TIER_MAT[tier], ti, hp, atk, option, private])
    write_table("CommanderEquipData", ["id", "name", "spriteName", "type", "tier", "mergeValue", "mergeCond", "mat",
                                       "targetCommander", "hp", "atk", "option", "privateOption"], equip)
    write_table("CommanderEquipOptionData", ["id", "desc", "value1", "value2"], options)
