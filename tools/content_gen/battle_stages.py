"""Stages, stage levels (standard, easier _B and harder _C), waves, spawn patterns, endless mode and event stages.

Ids:
  stage level rows: stage * 100 + level;  event level rows: event * 100 + level
  wave rows: stage * 1000 + wave; endless 500..599 (wave n is row 499 + n, row 599 repeats); event 20000 + event * 100 + wave
  ordinary patterns from 1, shuffled patterns from 6001; wave enemy rows 1..6 = extra level 0..5
Text ids:
  550000 + stage id * 10 (+0 name, +1 description)
  555000 + event stage id * 10 (+0 name, +1 description, +2 goal)
  556000 + event rule id * 10 (description)
"""
import csv
import math
import os
import random

from table_writer import TABLE_DIR, write_table

# Reward rows of the reward table used here: 1 coins, 2 gems, 1001.. chests.
REWARD_COIN, REWARD_GEM = 1, 2
CHEST_REWARDS = [1001, 1002, 1003, 1004, 1005]

FIELD_COLORS = {
    "Normal": ("#7FBF5A", "#4E8A35", "#B9E08F"),
    "Forest": ("#3F7F4F", "#24563A", "#7DBF8A"),
    "Desert": ("#D9A55B", "#A8743A", "#F2D29B"),
    "Snow": ("#8FB8D9", "#5E88AD", "#DCEBF7"),
    "Purple": ("#6B4A9B", "#45306B", "#A88BD6"),
    "Endless": ("#5A5A7A", "#3A3A55", "#9A9AC0"),
}
# Extra stat multiplier by field for enemies of a type: Melee, Range, Support, Magic.
FIELD_THEME = {
    "Normal": (0.0, 0.0, 0.0, 0.0),
    "Forest": (0.0, 0.1, 0.0, 0.0),
    "Desert": (0.1, 0.0, 0.0, 0.0),
    "Snow": (0.0, 0.0, 0.0, 0.1),
    "Purple": (0.1, 0.1, 0.1, 0.1),
}

# id, eng, cn, desc eng, desc cn, field, deck
STAGES = [
    (1, "Green Meadow", "青青草原", "Peaceful fields where the first raiders appear.", "第一批掠夺者出现的宁静原野。",
     "Normal", [19, 1, 4, 26]),
    (2, "Old Farmland", "古老农田", "The raiders burn the farms. Defend the harvest!", "掠夺者正在焚烧农田，保卫收成！",
     "Normal", [19, 26, 10, 2]),
    (3, "Border Village", "边境村庄", "A village on the border asks for help.", "边境上的村庄请求支援。",
     "Normal", [1, 2, 5, 37]),
    (4, "Whispering Woods", "低语森林", "Archers and beasts hide among the trees.", "弓箭手和野兽潜伏在树林之间。",
     "Forest", [4, 25, 14, 34]),
    (5, "Hunter's Glade", "猎人林地", "The hunters of the woods have turned against you.", "森林里的猎人与你为敌。",
     "Forest", [5, 32, 23, 11]),
    (6, "Scorched Dunes", "灼热沙丘", "Fierce warriors march across the burning sand.", "凶猛的战士穿越灼热的沙地。",
     "Desert", [13, 15, 22, 6]),
    (7, "Sunken Oasis", "沉没绿洲", "The last water in the desert is under siege.", "沙漠中最后的水源遭到围攻。",
     "Desert", [18, 20, 29, 27]),
    (8, "Frozen Pass", "冰封山口", "Wizards of frost and storm guard the mountain pass.", "冰霜与风暴法师把守着山口。",
     "Snow", [12, 36, 37, 24]),
    (9, "Glacier Keep", "冰川要塞", "An ice fortress full of powerful foes.", "满是强敌的冰雪要塞。",
     "Snow", [38, 18, 17, 16]),
    (10, "Shadow Realm", "暗影领域", "The source of the invasion. Only legends fight here.", "入侵的源头，只有传奇才能在此作战。",
     "Purple", [21, 33, 17, 38]),
]
STAGE_LEVELS = 7
EXCEPT_ENEMY = {7, 8, 9, 30, 31, 39}

WAVE_ENEMIES = [(1, "Normal", 0), (2, "Elite", 1), (3, "Veteran", 2), (4, "Champion", 3), (5, "Boss", 4),
                (6, "Warlord", 5)]


class Patterns:
    def __init__(self):
        self.rows = []
        self.index = {}
        self.next_fixed = 1
        self.next_shuffled = 6001

    def get(self, entries, shuffled):
        entries = tuple(entries) + (0,) * (5 - len(entries))
        key = (entries, shuffled)
        if key not in self.index:
            if shuffled:
                pid = self.next_shuffled
                self.next_shuffled += 1
            else:
                pid = self.next_fixed
                self.next_fixed += 1
                assert pid < 6000
            self.index[key] = pid
            self.rows.append([pid] + list(entries))
        return self.index[key]


def wave_plan(rng, patterns, tier, w, total, boss_level):
    """Pattern list of wave w (1-based) of a run of `total` waves at difficulty tier (0 easiest)."""
    progress = w / total
    count = min(3 + w // 3 + tier // 3, 10)
    size = min(1 + int(progress * 3) + tier // 3, 5)
    elite_share = min(0.05 + progress * 0.35 + tier * 0.03, 0.7)
    veteran_share = 0.0 if tier < 3 else min(progress * 0.2 + (tier - 3) * 0.03, 0.35)
    out = []
    for p in range(count):
        n = max(1, size - (p % 2))
        entries = []
        for _ in range(n):
            r = rng.random()
            entries.append(3 if r < veteran_share else 2 if r < veteran_share + elite_share else 1)
        if tier == 0 and w <= 3:
            # Opening waves of the first stage come down the middle, one at a time.
            out.append(patterns.get([0, 0, 1, 0, 0], False))
        else:
            out.append(patterns.get(entries, True))
    if w == total:
        out.append(patterns.get([0, 0, boss_level + 1, 0, 0], False))
    elif w == total // 2 and total >= 10:
        out.append(patterns.get([0, max(1, boss_level - 1) + 1, 0, max(1, boss_level - 1) + 1, 0], False))
    return out


def level_bonus(w):
    # Enemies grow one level in the wave after every fifth wave, matching the player's block bonus level.
    return 1 if w > 1 and w % 5 == 1 else 0


# --------------------------------------------------------------------------
# The difficulty model of the stages. Every level row has one enemy budget, a multiple of the
# strength of stage 1 level 1; it grows by STAGE_GROWTH from stage to stage and by LEVEL_SPREAD
# over a stage's levels, so it rises smoothly over each stage's levels. The budget is spent on two
# things that multiply: the number of enemies (the stage's waves, shared by its levels) and the
# strength of each enemy (the level row: kind level, HP bonus and stat bonus together); a level's
# budget rises evenly (in powers) from level 1's to the top level's, LEVEL_SPREAD times level 1's. The
# number takes COUNT_SHARE of the stage's budget (in powers), reached step by step over the
# stage's waves, so wave 1 stays small whatever the stage; the rest goes to each enemy.
STAGE_GROWTH = 1.22
# The top level's budget over level 1's, by stage (set by the win-rate matrix played with every
# offer taken: the player who just reached the stage wins the top level about half the time):
# level 1 is for a player who just reached the stage, the top level for one who has grown past it.
LEVEL_SPREAD = {1: 4.5, 2: 5.5, 3: 4.6, 4: 5.3, 5: 6.5, 6: 5.4, 7: 6.0, 8: 4.95, 9: 4.1, 10: 7.0}
COUNT_SHARE = 0.3
FIRST_BUDGET = 0.85       # strength of stage 1 level 1 against the neutral enemy (multiplier 1)
LEVEL_SHARE = 0.5         # share of an enemy's strength above 1 taken by its kind level
BLOCK_LEVEL_BONUS = [0, 0.1, 0.2, 0.3, 0.45, 0.6, 0.8, 1.0, 1.25, 1.5, 2.0]  # status bonus by kind level - 1
MIN_MULTIPLIER = 0.45      # an enemy keeps at least this share of its table stats


# How much stronger than stage 1's the kinds of a stage's enemy deck fight, measured on top of the
# kinds' own table rows (DECK_ADJUST, set by the win-rate matrix, corrects what the measure misses:
# abilities, reach against a melee front).
DECK_ADJUST = {1: 0.68, 2: 0.85, 3: 0.92, 4: 1.55, 5: 2.8, 6: 0.8, 7: 1.1, 8: 1.55, 9: 1.45, 10: 2.0}
# The kind level of a stage's enemies where the matrix wants it fixed (a step of kind level is too
# coarse there: the bonuses take the rest of the budget).
KIND_LEVEL = {6: 1}


def kind_strength(row):
    """A kind's fighting weight: HP times damage a second, with some worth for reach."""
    hp = float(row["hp"])
    attack = float(row["statValue"]) if row["statType"] == "Attack" else 5.0
    reach = 1.0 + 0.25 * (float(row["rangeValue"]) - 1.0)
    return math.sqrt(hp * attack * reach / float(row["actionInterval"]))


def deck_factors():
    with open(os.path.join(TABLE_DIR, "BlockInfoData.csv"), encoding="utf-8", newline="") as f:
        kinds = {int(r["id"]): r for r in csv.DictReader(f)}
    mean = {sid: sum(kind_strength(kinds[k]) for k in deck) / len(deck) for (sid, *_, deck) in STAGES}
    return {sid: mean[sid] / mean[1] * DECK_ADJUST[sid] for sid in mean}


def stage_budget(sid):
    return FIRST_BUDGET * STAGE_GROWTH ** (sid - 1)


# Level 1's budget as a share of the top level's, by stage (set by the win-rate matrix: the player
# who just reached the stage wins level 1 about four times in five). The matrix's win rate falls
# from nearly always to about half over the last fifth of the budget, so the levels of a stage sit
# close together; the levels between rise evenly (in powers) to the top. Stage 1, the guided first
# battle, keeps its level 1 where LEVEL_SPREAD puts it.
LEVEL_ONE_SHARE = {2: 0.7, 3: 0.81, 4: 0.87, 5: 0.9, 6: 0.79, 7: 0.72, 8: 0.72, 9: 0.75, 10: 0.45}


def top_budget(sid):
    return stage_budget(sid) * LEVEL_SPREAD[sid]


def level_budget(sid, lv):
    f = (lv - 1) / (STAGE_LEVELS - 1)
    if sid not in LEVEL_ONE_SHARE:
        return stage_budget(sid) * LEVEL_SPREAD[sid] ** f
    return top_budget(sid) * LEVEL_ONE_SHARE[sid] ** (1 - f)


def count_factor(sid):
    """How many times the enemies of stage 1 the stage's last wave brings."""
    return (stage_budget(sid) / FIRST_BUDGET) ** COUNT_SHARE


def enemy_strength(sid, lv, deck_factor):
    """(blockLevelBonus, hpBonus, statBonus) of the level: one multiplier m = budget / (count x the
    deck's own strength), split between the kind level and the two bonuses (HP and stat take the
    rest half and half). The kind level (which also opens the kinds' abilities) is the one of the
    stage's level 1, so the levels of a stage rise smoothly through the bonuses."""
    def multiplier(level):
        return max(MIN_MULTIPLIER, level_budget(sid, level) / count_factor(sid) / deck_factor)

    # The kind level comes from the stage's own level-1 budget (before LEVEL_ONE_SHARE), so the
    # top level keeps its make-up.
    first = max(MIN_MULTIPLIER, stage_budget(sid) / count_factor(sid) / deck_factor)
    level = 0
    if first > 1:
        while level + 1 < len(BLOCK_LEVEL_BONUS) and BLOCK_LEVEL_BONUS[level + 1] <= LEVEL_SHARE * (first - 1):
            level += 1
    level = KIND_LEVEL.get(sid, level)
    rest = multiplier(lv) - 1 - BLOCK_LEVEL_BONUS[level]
    return level, round(rest / 2, 3), round(rest / 2, 3)


# The deck power the difficulty text compares with: the deck power of a player on reaching the
# stage (REACH_POWER, as the win-rate matrix's `reach` account has it), which wins level 1 about
# four times in five and the top level about half the time or less. Level 1 asks for that power
# ("Normal" to that player), the levels up to the one below the top up to LEVEL_POWER_BELOW_TOP
# times it (still "Normal": the text's band is 0.875 to 1.125 times the deck power), the top level
# TOP_POWER times it ("Hard"). Stage 1's level 1, the guided first battle that a new player wins,
# asks for FIRST_LEVEL_POWER times it ("Easy").
REACH_POWER = {1: 10.7, 2: 15.6, 3: 17.9, 4: 22.8, 5: 28.6, 6: 34.5, 7: 37.9, 8: 43.2, 9: 47.1, 10: 51.0}
LEVEL_POWER_BELOW_TOP = 1.1
TOP_POWER = 1.3
FIRST_LEVEL_POWER = 0.85


def level_power(sid, lv):
    below = (lv - 1) / (STAGE_LEVELS - 2)
    share = TOP_POWER if lv == STAGE_LEVELS else 1 + (LEVEL_POWER_BELOW_TOP - 1) * below
    if sid == 1 and lv == 1:
        share = FIRST_LEVEL_POWER
    return round(share * REACH_POWER[sid], 1)


def stage_wave_plan(rng, patterns, sid, w, total):
    """Pattern list of wave w (1-based) of stage sid: the stage-1 numbers of enemies, grown by the
    stage's count factor step by step over the waves (wave 1 alike in every stage)."""
    progress = w / total
    base = 3 + 3 * (w - 1) * 18 / (total - 1) / 3 if total > 1 else 3  # 3 enemies in wave 1, 21 in the last
    enemies = max(3, round(base * count_factor(sid) ** ((w - 1) / max(1, total - 1))))
    if sid == 1 and w == 1:
        enemies = 1  # the very first wave: one enemy, which the castle alone outlasts
    size = min(1 + int(progress * 3), 5)
    elite_share = min(0.05 + progress * 0.35, 0.7)
    veteran_share = min(progress * 0.15, 0.3) if sid >= 3 else 0.0
    out = []
    left = enemies
    p = 0
    while left > 0:
        n = min(left, max(1, size - (p % 2)))
        left -= n
        entries = []
        for _ in range(n):
            r = rng.random()
            entries.append(3 if r < veteran_share else 2 if r < veteran_share + elite_share else 1)
        if sid == 1 and w <= 3:
            # Opening waves of the first stage come down the middle, one at a time.
            out.append(patterns.get([0, 0, 1, 0, 0], False))
        else:
            out.append(patterns.get(entries, True))
        p += 1
    boss_level = 1 + (sid - 1) // 4
    if w == total:
        out.append(patterns.get([0, 0, boss_level + 1, 0, 0], False))
    elif w == total // 2 and total >= 10:
        out.append(patterns.get([0, max(1, boss_level - 1) + 1, 0, max(1, boss_level - 1) + 1, 0], False))
    return out


def build_stages(texts):
    patterns = Patterns()
    waves = []
    stage_rows, levels_a, levels_b, levels_c = [], [], [], []
    decks = deck_factors()
    for (sid, en, cn, den, dcn, field, deck) in STAGES:
        assert len(deck) == 4 and not EXCEPT_ENEMY & set(deck)
        n = texts.add(550000 + sid * 10, en, cn)
        d = texts.add(550000 + sid * 10 + 1, den, dcn)
        bg, pat, gra = FIELD_COLORS[field]
        unlock = ("None", 0) if sid == 1 else ("StageClear", sid - 1)
        total = 10 + 2 * (sid - 1)
        rng = random.Random(1000 + sid)
        wave_ids = []
        for w in range(1, total + 1):
            wid = sid * 1000 + w
            waves.append([wid, 0, level_bonus(w), stage_wave_plan(rng, patterns, sid, w, total)])
            wave_ids.append(wid)
        level_ids = []
        theme = FIELD_THEME[field]
        for lv in range(1, STAGE_LEVELS + 1):
            lid = sid * 100 + lv
            level_ids.append(lid)
            blb, hp, stat = enemy_strength(sid, lv, decks[sid])
            power = level_power(sid, lv)
            reward = level_reward(sid, lv)

            def row(p, h, st, b):
                return [lid, p, h, b] + [round(st + t, 3) for t in theme] + list(reward) + [wave_ids]

            # The easier and harder variants: a tenth off and on the bonuses, the power alike.
            levels_a.append(row(power, hp, stat, blb))
            levels_b.append(row(round(power * 0.9, 1), round(hp - 0.1, 3), round(stat - 0.05, 3), blb))
            levels_c.append(row(round(power * 1.1, 1), round(hp + 0.1, 3), round(stat + 0.05, 3), blb))
        stage_rows.append([sid, n, d, field, unlock[0], unlock[1], bg, pat, gra, deck, level_ids])

    write_table("StageData", ["id", "name", "desc", "fieldType", "unlockCond", "unlockValue", "bgColor",
                              "patternColor", "graColor", "decks", "levelDatas"], stage_rows)
    header = ["id", "power", "hpBonus", "blockLevelBonus", "statBonusMelee", "statBonusRange", "statBonusSupport",
              "statBonusMagic", "rewardId", "rewardValue", "waveDatas"]
    write_table("StageLevelData", header, levels_a)
    write_table("StageLevelData_B", header, levels_b)
    write_table("StageLevelData_C", header, levels_c)

    build_endless(patterns, waves)
    build_events(texts, patterns, waves)

    write_table("WaveData", ["id", "nextWaveID", "levelBonus", "patternList"], waves)
    write_table("WavePatternData", ["id", "enemyId1", "enemyId2", "enemyId3", "enemyId4", "enemyId5"], patterns.rows)
    write_table("WaveEnemyData", ["id", "enemyType", "level"], [list(r) for r in WAVE_ENEMIES])


def level_reward(sid, lv):
    if lv == 1:
        return REWARD_COIN, 200 + 100 * sid
    if lv == 2:
        return REWARD_GEM, 10 + 2 * sid
    if lv == 3:
        return CHEST_REWARDS[min((sid - 1) // 3, 2)], 1
    if lv == 4:
        return REWARD_COIN, 500 + 200 * sid
    if lv == 5:
        return REWARD_GEM, 20 + 4 * sid
    if lv == 6:
        return CHEST_REWARDS[min((sid - 1) // 3 + 1, 3)], 1
    return REWARD_GEM, 50 + 10 * sid


# --------------------------------------------------------------------------
# Endless mode
ENDLESS_POOLS = [
    (1, [19, 1, 2, 4, 5, 10, 26, 37, 25, 34]),
    (11, [1, 2, 3, 4, 5, 6, 10, 13, 14, 25]),
    (26, [3, 6, 11, 12, 13, 14, 15, 22, 24, 32]),
    (46, [18, 20, 23, 27, 29, 36, 16, 22, 12, 35]),
    (66, [18, 20, 23, 27, 29, 36, 17, 21, 16, 28]),
    (86, [17, 21, 33, 38, 40, 18, 20, 27, 29, 36]),
]
# Loot score bands (5 per cleared wave before multipliers) -> chest reward row and stars.
ENDLESS_REWARDS = [(0, 1001, 1), (25, 1001, 2), (50, 1002, 1), (100, 1002, 2), (150, 1003, 1), (200, 1003, 2),
                   (300, 1004, 1), (400, 1004, 2), (500, 1005, 2), (700, 1005, 3)]


# The enemies' stat bonus added per endless wave (set by the win-rate tool's --endless: a maxed
# account reaches about wave 70).
ENDLESS_STAT_STEP = 0.025
ENDLESS_LEVEL_EVERY = 14  # waves per kind level of the enemies


def endless_level_bonus(n):
    # Every fifth wave while the player's block bonus level still rises (up to wave 50), then every tenth.
    return level_bonus(n) if n <= 51 else (1 if n % 10 == 1 else 0)


def endless_pool(wave):
    pool = ENDLESS_POOLS[0][1]
    for start, ids in ENDLESS_POOLS:
        if wave >= start:
            pool = ids
    return pool


def build_endless(patterns, waves):
    rng = random.Random(500)
    rows = []
    for n in range(1, 101):
        wid = 499 + n
        tier = min(n // 10, 9)
        plist = wave_plan(rng, patterns, tier, 10 + (n - 1) % 10, 20, boss_level=min(1 + n // 20, 5))
        if n % 10 == 0:
            plist = plist + [patterns.get([0, 0, min(2 + n // 20, 6), 0, 0], False)]
        waves.append([wid, wid + 1 if n < 100 else wid, endless_level_bonus(n), plist])
        deck = endless_pool(n)
        assert len(deck) <= 10 and not EXCEPT_ENEMY & set(deck)
        rows.append([n, min(1 + n // ENDLESS_LEVEL_EVERY, 10), round(ENDLESS_STAT_STEP * (n - 1), 3), deck])
    write_table("EndlessModeData", ["id", "blockLevelBonus", "statBonusWeight", "decks"], rows)
    rrows = [[i + 1, score, chest, star] for i, (score, chest, star) in enumerate(ENDLESS_REWARDS)]
    write_table("EndlessModeRewardData", ["id", "score", "chestId", "star"], rrows)


# --------------------------------------------------------------------------
# Event stages: 1 grants four land openings per wave and hides a gold box, 2 brings a merchant every wave,
# 3 grants one land opening per wave.
RULES = [
    # id, desc eng, desc cn, icon, type, value1, value2
    (1, "Gain 4 land openings after every wave.", "每波结束后获得4次开拓土地的机会。", 1, "None", 0.0, 0.0),
    (2, "Range blocks -{0}% attack and HP.", "远程单位攻击力和生命值-{0}%。", 2, "RangeStat", -0.2, 0.0),
    (3, "A merchant joins at every wave start. Keep it alive!", "每波开始时都会有一名商人加入，请保护好他！", 3, "None",
     0.0, 0.0),
    (4, "Silver gains +{0}%.", "银币获取量+{0}%。", 4, "SilverGain", 0.5, 0.0),
    (5, "Gain 1 land opening after every wave.", "每波结束后获得1次开拓土地的机会。", 1, "None", 0.0, 0.0),
    (6, "Melee blocks +{0}% attack and HP.", "近战单位攻击力和生命值+{0}%。", 5, "MeleeStat", 0.3, 0.0),
    (7, "Magic blocks -{0}% attack and HP.", "魔法单位攻击力和生命值-{0}%。", 6, "MagicStat", -0.3, 0.0),
    (8, "Support blocks +{0}% attack and HP.", "辅助单位攻击力和生命值+{0}%。", 7, "SupportStat", 0.2, 0.0),
]

# id, name, desc, goal (eng, cn each), field, rules, deck, waves per level
EVENTS = [
    (1, ("Land Rush", "土地争夺"), ("Claim the land quickly: a gold box is buried somewhere!",
                                    "迅速占领土地：某处埋藏着一个黄金宝箱！"),
     ("Survive 10 waves. Open land to find the gold box!", "坚持10波。开拓土地，找到黄金宝箱！"), "Desert", [1, 2, 0],
     [19, 2, 13, 6], 10),
    (2, ("Merchant Caravan", "商队护送"), ("A merchant caravan travels with your army.", "一支商队随你的军队同行。"),
     ("Survive 12 waves with the merchants.", "与商人一起坚持12波。"), "Forest", [3, 4, 8],
     [4, 14, 32, 23], 12),
    (3, ("Wolf Hunt", "猎狼行动"), ("Wolf packs and their werewolf leader roam the snowfields.",
                                     "狼群和它们的狼人首领在雪原上游荡。"),
     ("Survive 15 waves against the pack.", "抵挡狼群，坚持15波。"), "Snow", [5, 6, 7], [1000, 1003, 21, 25], 15),
]
EVENT_LEVELS = 10
EVENT_DAYS = [("Sunday", [1, 2, 3]), ("Monday", [1]), ("Tuesday", [2]), ("Wednesday", [3]), ("Thursday", [1]),
              ("Friday", [2]), ("Saturday", [3])]


def build_events(texts, patterns, waves):
    rrows = []
    for (rid, den, dcn, icon, rtype, v1, v2) in RULES:
        d = texts.add(556000 + rid * 10, den, dcn)
        rrows.append([rid, d, icon, rtype, v1, v2])
    write_table("EventStageRuleData", ["id", "desc", "icon", "ruleType", "value1", "value2"], rrows)

    erows, lrows = [], []
    for (eid, name, desc, goal, field, rules, deck, total) in EVENTS:
        assert len(rules) == 3 and not EXCEPT_ENEMY & set(deck)
        base = 555000 + eid * 10
        texts.add(base, *name)
        texts.add(base + 1, *desc)
        texts.add(base + 2, *goal)
        bg, pat, gra = FIELD_COLORS[field]
        rng = random.Random(20000 + eid)
        wave_ids = []
        for w in range(1, total + 1):
            wid = 20000 + eid * 100 + w
            waves.append([wid, 0, level_bonus(w), wave_plan(rng, patterns, eid, w, total, boss_level=1 + eid // 2)])
            wave_ids.append(wid)
        level_ids = []
        for lv in range(1, EVENT_LEVELS + 1):
            lid = eid * 100 + lv
            level_ids.append(lid)
            hp = round(-0.2 + 0.25 * (lv - 1), 3)
            reward = (REWARD_COIN, 300 * lv) if lv % 2 else (REWARD_GEM, 5 + 3 * lv)
            lrows.append([lid, round(14 + 6 * (lv - 1) + 2 * eid, 1), hp, hp, min(eid + lv - 2, 10), reward[0],
                          reward[1], 5 + 5 * lv, wave_ids])
        erows.append([eid, base, base + 1, base + 2, field, bg, pat, gra, rules, deck, level_ids])
    write_table("EventStageData", ["id", "name", "desc", "goalDesc", "fieldType", "bgColor", "patternColor",
                                   "graColor", "rules", "decks", "levelDatas"], erows)
    write_table("EventStageLevelData", ["id", "power", "statBonus", "hpBonus", "blockLevelBonus", "rewardId",
                                        "rewardValue", "rewardHonor", "waveDatas"], lrows)
    orows = [[i + 1, day, ids] for i, (day, ids) in enumerate(EVENT_DAYS)]
    write_table("EventStageOpenData", ["id", "day", "openEvents"], orows)
