"""Blocks, block abilities, block levels, commanders and commander equipment.

Text ids:
  500000 + block id * 10 (+0 name, +1 description)
  520000 + ability template * 10 (+0 name, +1 description)
  540000 + commander id * 10 (+0 name, +1 description)
  541000 / 542000 + skill id * 10 (active / passive: +0 name, +1 description)
  543000 + buff id * 10 (description)
  544000 + equipment id (name)
  546000 + option id * 10 (description)
"""
from table_writer import write_table
from battle_artifacts import ABILITY_KEYWORDS, with_keywords

# --------------------------------------------------------------------------
# Ability templates: key -> (index, name eng, name cn, desc eng, desc cn)
# {0} = value1, {1} = value2 x 100, {2} = value3
ABILITY_TEMPLATES = [
    ("atk_up", "Sharpened Arms", "精锐武装", "Attack +{1}%.", "攻击力+{1}%。"),
    ("hp_up", "Tough Body", "坚韧体魄", "Max HP +{1}%.", "最大生命值+{1}%。"),
    ("crit", "Critical Strike", "致命一击", "{1}% chance to deal {0}x extra damage.", "{1}%的概率额外造成{0}倍伤害。"),
    ("double", "Double Strike", "连击", "{1}% chance to attack twice.", "{1}%的概率连续攻击两次。"),
    ("dmg_red", "Iron Guard", "铁壁", "Takes {1}% less damage.", "受到的伤害降低{1}%。"),
    ("evasion", "Nimble", "灵巧", "{1}% chance to dodge an attack.", "{1}%的概率闪避攻击。"),
    ("lifesteal", "Bloodthirst", "嗜血", "Heals itself for {1}% of the damage dealt.", "按造成伤害的{1}%恢复自身生命值。"),
    ("pierce", "Piercing Shot", "穿透射击", "Shoots up to {0} enemies in range at once.", "一次射击范围内最多{0}名敌人。"),
    ("range_up", "Eagle Eye", "鹰眼", "Range +{0}.", "射程+{0}。"),
    ("splash", "Splash", "溅射", "Deals {1}% of the damage again to the target and the enemies next to it.", "对目标及其周围的敌人再造成{1}%的伤害。"),
    ("burn", "Ignite", "点燃", "{1}% chance to burn the target for {2} turns.", "{1}%的概率使目标燃烧{2}回合。"),
    ("freeze", "Frostbite", "冰冻", "{1}% chance to freeze the target for {2} turns.", "{1}%的概率冰冻目标{2}回合。"),
    ("poison", "Venom", "剧毒", "{1}% chance to poison the target for {2} turns.", "{1}%的概率使目标中毒{2}回合。"),
    ("stun", "Concussion", "震荡", "{1}% chance to stun the target for {2} turns.", "{1}%的概率眩晕目标{2}回合。"),
    ("heal", "Mend", "治愈", "Heals nearby allies for {1}% of their max HP every {0} turns.", "每{0}回合为附近友军恢复{1}%最大生命值。"),
    ("shield", "Aegis", "庇护", "When a wave starts, shields the frontmost ally in range for {1}% of this unit's max HP.",
     "波次开始时，为范围内最靠前的一名友军提供相当于自身最大生命值{1}%的护盾。"),
    ("aura_atk", "War Song", "战歌", "Its attack +{1}%, and allies in range gain attack equal to its attack.",
     "自身攻击力+{1}%，范围内友军获得等同于其攻击力的攻击加成。"),
    ("aura_hp", "Rally", "鼓舞", "Allies in range recover {1}% of their max HP every turn.", "范围内友军每回合恢复{1}%最大生命值。"),
    ("coin_up", "Bountiful Harvest", "丰收", "Silver produced +{1}%.", "产出的银币+{1}%。"),
    ("coin_kill", "Bounty", "赏金", "Gains {0} silver for each enemy it defeats.", "每击败一名敌人获得{0}银币。"),
    ("lucky_coin", "Lucky Coin", "幸运金币", "{1}% chance to produce double silver.", "{1}%的概率产出双倍银币。"),
    ("giant", "Giant Slayer", "屠巨者", "Deals {1}% more damage to Melee enemies.", "对近战敌人造成的伤害提高{1}%。"),
    ("chain", "Chain Lightning", "连锁闪电", "Lightning jumps to {0} more enemies.", "闪电会额外弹射{0}名敌人。"),
    ("mine_count", "Minefield", "雷区", "Lays {0} extra mines.", "额外布置{0}枚地雷。"),
    ("mine_range", "Big Blast", "大爆炸", "Mine blast range +{0}.", "地雷爆炸范围+{0}。"),
    ("mine_dmg", "Black Powder", "黑火药", "Mine damage +{1}%.", "地雷伤害+{1}%。"),
    ("snow", "Snowstorm", "暴风雪",
     "When a wave starts, calls a snowstorm for the wave: each turn it strikes every enemy for {1}% of this unit's attack "
     "and may freeze it for {2} turns.",
     "波次开始时召唤持续整个波次的暴风雪：每回合以自身攻击力的{1}%打击所有敌人，并可能将其冰冻{2}回合。"),
    ("volley", "Volley", "齐射", "Fires {0} extra arrows.", "额外发射{0}支箭。"),
    ("bash", "Shield Bash", "盾击", "{1}% chance to bash the target, stunning it for {2} turns.", "{1}%的概率猛击目标，使其眩晕{2}回合。"),
    ("regen", "Regeneration", "再生", "Restores {1}% of max HP every turn.", "每回合恢复{1}%最大生命值。"),
    ("execute", "Desperation", "背水一战", "Deals {1}% more damage while at half HP or less.", "生命值不高于一半时造成的伤害提高{1}%。"),
    ("summon_wolf", "Call of the Pack", "狼群召唤", "Calls a wolf every {0} turns.", "每{0}回合召唤一只狼。"),
    ("cleanse", "Purify", "净化", "Removes harmful effects from nearby allies every {0} turns.", "每{0}回合清除附近友军的负面效果。"),
]
TEMPLATE_INDEX = {k: i + 1 for i, (k, *_rest) in enumerate(ABILITY_TEMPLATES)}

# The wording of a template when the number it counts is 1: (template, placeholder) -> (eng, cn).
SINGULAR = {
    ("stun", 2): ("{1}% chance to stun the target for {2} turn.", "{1}%的概率眩晕目标{2}回合。"),
    ("bash", 2): ("{1}% chance to bash the target, stunning it for {2} turn.", "{1}%的概率猛击目标，使其眩晕{2}回合。"),
    ("volley", 0): ("Fires {0} extra arrow.", "额外发射{0}支箭。"),
    ("mine_count", 0): ("Lays {0} extra mine.", "额外布置{0}枚地雷。"),
}

# Templates worded for one kind of block: (template, variant) -> (name eng, name cn, desc eng, desc cn).
VARIANTS = {
    ("pierce", "thrust"): ("Piercing Thrust", "穿刺", "Strikes up to {0} enemies in range at once.",
                           "一次攻击范围内最多{0}名敌人。"),
    ("coin_kill", "wave"): ("Bounty", "赏金", "Gains {0} silver when a wave ends.", "波次结束时获得{0}银币。"),
    ("lucky_coin", "bounty"): ("Lucky Bounty", "幸运赏金", "{1}% chance to take {0} silver with each hit.",
                               "每次命中有{1}%的概率获得{0}银币。"),
    ("summon_wolf", "dire"): ("Call of the Alpha", "头狼召唤", "Calls a dire wolf every {0} turns.", "每{0}回合召唤一只恐狼。"),
    ("lucky_coin", "second"): ("Second Helping", "加餐", "{1}% chance to heal twice.", "{1}%的概率连续治疗两次。"),
}
# Keyword tails of the variants that differ from their template's.
VARIANT_KEYWORDS = {("lucky_coin", "second"): []}
VARIANT_SLOT = {}
for (_k, _v) in VARIANTS:
    VARIANT_SLOT[(_k, _v)] = 2 * (1 + sum(1 for (k2, v2) in VARIANT_SLOT if k2 == _k))


def ability_text_ids(key):
    base = 520000 + TEMPLATE_INDEX[key] * 10
    return base, base + 1


def singular_text_id(key):
    return 520000 + TEMPLATE_INDEX[key] * 10 + 9


def variant_text_ids(key, variant):
    base = 520000 + TEMPLATE_INDEX[key] * 10 + VARIANT_SLOT[(key, variant)]
    return base, base + 1


def ability_row_texts(texts, key, values, variant=None):
    """The name and description text ids of one ability row: the template's, a block kind's variant, or the
    template's singular wording when the number it counts is 1."""
    if variant:
        n, d = variant_text_ids(key, variant)
        name_en, name_cn, desc_en, desc_cn = VARIANTS[(key, variant)]
        kw = VARIANT_KEYWORDS.get((key, variant), ABILITY_KEYWORDS.get(key, []))
        texts.add(n, name_en, name_cn)
        texts.add(d, with_keywords(desc_en, kw), with_keywords(desc_cn, kw))
        return n, d
    n, d = ability_text_ids(key)
    for (k, arg), (en, cn) in SINGULAR.items():
        if k == key and values[arg] == 1:
            kw = ABILITY_KEYWORDS.get(key, [])
            d = texts.add(singular_text_id(key), with_keywords(en, kw), with_keywords(cn, kw))
    return n, d


# --------------------------------------------------------------------------
# Blocks. Rarity drives cost, merge growth and a stat multiplier; the role gives base stats and the description.
RARITY_COST = {"Common": 10, "Rare": 15, "Special": 20, "Legend": 30}
RARITY_MERGE = {"Common": 1.8, "Rare": 1.82, "Special": 1.85, "Legend": 1.9}
RARITY_STAT = {"Common": 1.0, "Rare": 1.25, "Special": 1.5, "Legend": 1.9}

# role -> (description eng, cn, hp, statType, statValue)
ROLES = {
    "melee": ("Strikes an enemy within {0} tiles every {1} turns.", "每{1}回合攻击{0}格内的一名敌人。",
              160, "Attack", 16),
    "tank": ("Holds the line and strikes an enemy within {0} tiles every {1} turns.",
             "坚守阵线，每{1}回合攻击{0}格内的一名敌人。", 260, "Attack", 9),
    "range": ("Shoots an enemy within {0} tiles every {1} turns.", "每{1}回合射击{0}格内的一名敌人。",
              90, "Attack", 14),
    "magic": ("Casts a spell on an enemy within {0} tiles every {1} turns.", "每{1}回合对{0}格内的一名敌人施放法术。",
              80, "Attack", 18),
    "coin": ("Produces silver every {1} turns.", "每{1}回合产出银币。", 120, "Coin", 3),
    "buff": ("Strengthens allies within {0} tiles every {1} turns.", "每{1}回合强化{0}格内的友军。", 140, "Buff", 10),
    "heal": ("Heals the most wounded ally within {0} tiles every {1} turns.", "每{1}回合治疗{0}格内伤势最重的一名友军。",
             150, "Buff", 12),
    "guard": ("Shields the least shielded ally within {0} tiles every {1} turns.", "每{1}回合为{0}格内护盾最少的一名友军提供护盾。",
              220, "Buff", 8),
    "mine": ("Lays a mine on an empty tile every {1} turns.", "每{1}回合在空地上布置一枚地雷。", 120, "Attack", 30),
    "summon": ("Strikes an enemy within {0} tiles every {1} turns and calls wolves to fight.",
               "每{1}回合攻击{0}格内的一名敌人，并召唤狼群助战。", 200, "Attack", 18),
}

# id, type, rarity, eng, cn, role, rangeType, range, interval, (hp factor, stat factor), abilities
BLOCKS = [
    (1, "Melee", "Common", "Swordsman", "剑士", "melee", "Front", 1, 1, (1.0, 1.0),
     [("atk_up", 0, 0.1, 0), ("double", 0, 0.1, 0), ("crit", 1, 0.1, 0)]),
    (2, "Melee", "Common", "Spearman", "长枪兵", "melee", "Front", 2, 1, (0.9, 0.95),
     [("pierce", 2, 0, 0, "thrust"), ("atk_up", 0, 0.1, 0), ("range_up", 1, 0, 0)]),
    (3, "Melee", "Rare", "Heavy Infantry", "重装步兵", "tank", "Front", 1, 1, (1.0, 1.0),
     [("dmg_red", 0, 0.1, 0), ("hp_up", 0, 0.15, 0), ("bash", 0, 0.1, 1)]),
    (4, "Range", "Common", "Archer", "弓箭手", "range", "Front", 3, 1, (1.0, 1.0),
     [("atk_up", 0, 0.1, 0), ("range_up", 1, 0, 0), ("volley", 1, 0, 0)]),
    (5, "Range", "Common", "Crossbowman", "弩手", "range", "Front", 3, 2, (1.1, 1.6),
     [("crit", 1, 0.1, 0), ("pierce", 2, 0, 0), ("atk_up", 0, 0.12, 0)]),
    (6, "Range", "Rare", "Cannoneer", "炮手", "range", "Front", 3, 3, (1.3, 2.0),
     [("splash", 0, 0.5, 0), ("stun", 0, 0.1, 1), ("atk_up", 0, 0.12, 0)]),
    (7, "Support", "Common", "Farmer", "农夫", "coin", "Around", 1, 3, (1.0, 1.0),
     [("coin_up", 0, 0.2, 0), ("lucky_coin", 0, 0.1, 0), ("hp_up", 0, 0.2, 0)]),
    (8, "Support", "Rare", "Bard", "吟游诗人", "buff", "Around", 1, 1, (1.0, 1.0),
     [("aura_atk", 0, 0.1, 0), ("aura_hp", 0, 0.1, 0), ("evasion", 0, 0.1, 0)]),
    (9, "Support", "Rare", "Priest", "牧师", "heal", "Around", 1, 2, (1.0, 1.0),
     [("heal", 2, 0.1, 0), ("cleanse", 3, 0, 0), ("shield", 0, 0.1, 0)]),
    (10, "Magic", "Common", "Flame Wizard", "火焰法师", "magic", "Diamond", 2, 2, (1.0, 1.0),
     [("burn", 6, 0.25, 3), ("splash", 0, 0.3, 0), ("atk_up", 0, 0.1, 0)]),
    (11, "Magic", "Rare", "Lightning Wizard", "闪电法师", "magic", "Diamond", 2, 2, (0.95, 1.05),
     [("chain", 2, 0, 0), ("stun", 0, 0.1, 1), ("atk_up", 0, 0.12, 0)]),
    (12, "Magic", "Rare", "Ice Wizard", "冰霜法师", "magic", "Diamond", 2, 2, (1.0, 0.95),
     [("freeze", 0, 0.2, 2), ("splash", 0, 0.35, 0), ("snow", 1, 0.2, 3)]),
    (13, "Melee", "Rare", "Barbarian", "野蛮人", "melee", "Front", 1, 1, (1.1, 1.15),
     [("lifesteal", 0, 0.1, 0), ("double", 0, 0.15, 0), ("execute", 0.5, 0.3, 0)]),
    (14, "Range", "Rare", "Bounty Hunter", "赏金猎人", "range", "Front", 3, 1, (1.0, 1.0),
     [("coin_kill", 2, 0, 0), ("giant", 0, 0.2, 0), ("crit", 1, 0.15, 0)]),
    (15, "Melee", "Rare", "Mercenary", "佣兵", "melee", "Front", 1, 1, (1.0, 1.05),
     [("atk_up", 0, 0.12, 0), ("coin_kill", 1, 0, 0), ("double", 0, 0.15, 0)]),
    (16, "Support", "Special", "Shaman", "萨满", "heal", "Around", 1, 2, (1.0, 1.0),
     [("heal", 2, 0.12, 0), ("aura_atk", 0, 0.1, 0), ("regen", 0, 0.02, 0)]),
    (17, "Range", "Legend", "Sniper", "狙击手", "range", "Front", 5, 2, (0.9, 1.8),
     [("crit", 1.5, 0.2, 0), ("giant", 0, 0.3, 0), ("range_up", 1, 0, 0), ("execute", 0.5, 0.3, 0)]),
    (18, "Melee", "Special", "Royal Guard", "皇家卫兵", "tank", "Front", 1, 1, (1.1, 1.2),
     [("dmg_red", 0, 0.15, 0), ("regen", 0, 0.03, 0), ("bash", 0, 0.15, 1)]),
    (19, "Melee", "Common", "Varlet", "侍从", "melee", "Front", 1, 1, (1.1, 0.8),
     [("hp_up", 0, 0.1, 0), ("atk_up", 0, 0.1, 0), ("regen", 0, 0.02, 0)]),
    (20, "Melee", "Special", "Assassin", "刺客", "melee", "Front", 1, 1, (0.8, 1.3),
     [("crit", 2, 0.2, 0), ("evasion", 0, 0.15, 0), ("execute", 0.5, 0.4, 0)]),
    (21, "Melee", "Legend", "Werewolf", "狼人", "summon", "Front", 1, 1, (1.0, 1.0),
     [("summon_wolf", 3, 0, 1000), ("lifesteal", 0, 0.15, 0), ("double", 0, 0.2, 0), ("summon_wolf", 4, 0, 1003, "dire")]),
    (22, "Melee", "Rare", "Berserker", "狂战士", "melee", "Front", 1, 1, (1.15, 1.2),
     [("lifesteal", 0, 0.1, 0), ("atk_up", 0, 0.15, 0), ("giant", 0, 0.2, 0)]),
    (23, "Range", "Special", "Hawk Tamer", "驯鹰师", "range", "Front", 4, 1, (1.0, 1.0),
     [("volley", 1, 0, 0), ("poison", 5, 0.2, 3), ("range_up", 1, 0, 0)]),
    (24, "Support", "Rare", "Tin Golem", "锡铁魔像", "guard", "Around", 1, 2, (1.3, 1.0),
     [("shield", 0, 0.1, 0), ("dmg_red", 0, 0.15, 0), ("aura_hp", 0, 0.1, 0)]),
    (25, "Range", "Common", "Fisher Cat", "渔猫", "range", "Front", 2, 1, (1.1, 0.9),
     [("evasion", 0, 0.1, 0), ("poison", 5, 0.15, 2), ("atk_up", 0, 0.1, 0)]),
    (26, "Melee", "Common", "Militia", "民兵", "melee", "Front", 1, 1, (1.05, 0.9),
     [("hp_up", 0, 0.12, 0), ("bash", 0, 0.08, 1), ("atk_up", 0, 0.1, 0)]),
    (27, "Magic", "Special", "Alchemist", "炼金术士", "magic", "Diamond", 2, 2, (1.0, 1.0),
     [("poison", 5, 0.3, 3), ("splash", 0, 0.3, 0), ("execute", 0.5, 0.25, 0)]),
    (28, "Support", "Special", "Engineer", "工程师", "mine", "Cross", 1, 3, (1.0, 1.0),
     [("mine_dmg", 0, 0.2, 0), ("mine_count", 1, 0, 0), ("mine_range", 1, 0, 0)]),
    (29, "Range", "Special", "Bomber", "投弹手", "range", "Front", 3, 2, (1.1, 1.7),
     [("splash", 0, 0.5, 0), ("burn", 6, 0.2, 2), ("stun", 0, 0.1, 1)]),
    (30, "Support", "Common", "Miner", "矿工", "coin", "Around", 1, 3, (1.1, 1.0),
     [("coin_up", 0, 0.2, 0), ("coin_kill", 1, 0, 0, "wave"), ("lucky_coin", 0, 0.1, 0)]),
    (31, "Support", "Rare", "Tailor", "裁缝", "buff", "Around", 1, 1, (1.0, 1.0),
     [("aura_hp", 0, 0.12, 0), ("shield", 0, 0.08, 0), ("aura_atk", 0, 0.06, 0)]),
    (32, "Range", "Rare", "Acrobat", "杂技演员", "range", "Front", 2, 1, (1.0, 1.0),
     [("evasion", 0, 0.2, 0), ("double", 0, 0.15, 0), ("crit", 1, 0.12, 0)]),
    (33, "Melee", "Legend", "Holy Knight", "圣骑士", "tank", "Cross", 1, 1, (1.1, 1.6),
     [("dmg_red", 0, 0.15, 0), ("aura_hp", 0, 0.1, 0), ("lifesteal", 0, 0.15, 0), ("stun", 0, 0.15, 1)]),
    (34, "Support", "Common", "Shield Bearer", "持盾者", "guard", "Around", 1, 2, (1.0, 1.0),
     [("shield", 0, 0.08, 0), ("dmg_red", 0, 0.1, 0), ("bash", 0, 0.08, 1)]),
    (35, "Range", "Rare", "Gambler", "赌徒", "range", "Front", 3, 1, (0.9, 1.1),
     [("crit", 2, 0.15, 0), ("lucky_coin", 2, 0.1, 0, "bounty"), ("double", 0, 0.15, 0)]),
    (36, "Magic", "Special", "Wind Wizard", "风之法师", "magic", "Diamond", 2, 2, (1.0, 1.0),
     [("bash", 0, 0.2, 1), ("splash", 0, 0.4, 0), ("evasion", 0, 0.15, 0)]),
    (37, "Magic", "Common", "Rock Wizard", "岩石法师", "magic", "Diamond", 2, 2, (1.2, 0.95),
     [("stun", 0, 0.12, 1), ("hp_up", 0, 0.15, 0), ("splash", 0, 0.3, 0)]),
    (38, "Magic", "Legend", "Light Wizard", "光明法师", "magic", "Diamond", 3, 2, (1.0, 1.0),
     [("chain", 2, 0, 0), ("heal", 3, 0.08, 0), ("splash", 0, 0.5, 0), ("atk_up", 0, 0.2, 0)]),
    (39, "Support", "Special", "Chef", "厨师", "heal", "Around", 1, 2, (1.0, 1.0),
     [("heal", 2, 0.1, 0), ("aura_hp", 0, 0.12, 0), ("lucky_coin", 0, 0.1, 0, "second")]),
    (40, "Support", "Legend", "Aide", "副官", "buff", "Around", 2, 1, (1.0, 1.0),
     [("aura_atk", 0, 0.15, 0), ("aura_hp", 0, 0.15, 0), ("shield", 0, 0.12, 0), ("cleanse", 2, 0, 0)]),
]

# Blocks outside the collection: the werewolf's wolves, the engineer's mine and the travelling merchant.
SPECIAL_BLOCKS = [
    (1000, "Enemy", "Common", "Wolf", "狼", ("Bites an enemy within {0} tiles every {1} turns.", "每{1}回合撕咬{0}格内的一名敌人。"),
     120, "Attack", 14, 1.8, "Front", 1, 0, 1),
    (1003, "Enemy", "Rare", "Dire Wolf", "恐狼", ("Bites an enemy within {0} tiles every {1} turns.", "每{1}回合撕咬{0}格内的一名敌人。"),
     200, "Attack", 22, 1.85, "Front", 1, 0, 1),
    (1001, "None", "Common", "Mine", "地雷", ("Explodes when an enemy comes within {0} tiles.", "敌人进入{0}格内时爆炸。"),
     60, "Attack", 40, 1.85, "Cross", 1, 0, 1),
    (1002, "Trader", "Common", "Travelling Merchant", "旅行商人",
     ("Sells artifacts between waves. Protect the merchant!", "在波次之间出售神器。请保护好商人！"),
     200, "Attack", 0, 1.5, "None", 0, 0, 1),
]


# Blocks whose basic action is their own: block id -> description (eng, cn), with {0} the range and
# {1} the interval.
BLOCK_DESC = {
    8: ("Cheers an ally within {0} tiles every {1} turns: its next attack strikes once more.",
        "每{1}回合鼓舞{0}格内的一名友军：其下一次攻击额外发动一次。"),
    31: ("Speeds up the next action of an ally within {0} tiles every {1} turns.", "每{1}回合使{0}格内一名友军的下一次行动提前。"),
    33: ("Holds the line and strikes every enemy within {0} tiles every {1} turns.", "坚守阵线，每{1}回合攻击{0}格内的所有敌人。"),
    40: ("Cheers an ally within {0} tiles every {1} turns: its next attack strikes once more.",
        "每{1}回合鼓舞{0}格内的一名友军：其下一次攻击额外发动一次。"),
}

# The mine's own ability: the engineer's mine damage, opened with the engineer's card level (the mine's
# record takes it).
MINE_ABILITY_FROM = 28


def block_text_ids(bid):
    return 500000 + bid * 10, 500000 + bid * 10 + 1


def build_blocks(texts):
    info_rows, ability_rows = [], []
    for key, name_en, name_cn, desc_en, desc_cn in ABILITY_TEMPLATES:
        n, d = ability_text_ids(key)
        texts.add(n, name_en, name_cn)
        kw = ABILITY_KEYWORDS.get(key, [])
        texts.add(d, with_keywords(desc_en, kw), with_keywords(desc_cn, kw))
    mine_ability = None
    for (bid, btype, rarity, en, cn, role, rtype, rval, interval, (hf, sf), abilities) in BLOCKS:
        n, d = block_text_ids(bid)
        den, dcn, base_hp, stype, base_stat = ROLES[role]
        den, dcn = BLOCK_DESC.get(bid, (den, dcn))
        texts.add(n, en, cn)
        if rval == 1:
            den = den.replace("{0} tiles", "{0} tile")
        if interval == 1:
            den = den.replace("every {1} turns", "every turn")
            dcn = dcn.replace("每{1}回合", "每回合")
        texts.add(d, den, dcn)
        mult = RARITY_STAT[rarity]
        hp = int(round(base_hp * hf * mult))
        sval = max(1, int(round(base_stat * sf * mult)))
        ab_ids = []
        for slot, (tkey, v1, v2, v3, *variant) in enumerate(abilities, start=1):
            aid = bid * 10 + slot
            an, ad = ability_row_texts(texts, tkey, (v1, v2, v3), variant[0] if variant else None)
            ability_rows.append([aid, an, ad, float(v1), float(v2), float(v3)])
            ab_ids.append(aid)
            if bid == MINE_ABILITY_FROM and tkey == "mine_dmg":
                mine_ability = (tkey, v1, v2, v3)
        info_rows.append([bid, n, d, btype, rarity, hp, stype, sval, RARITY_MERGE[rarity], rtype, rval,
                          RARITY_COST[rarity], interval, ab_ids])
    for (bid, btype, rarity, en, cn, desc, hp, stype, sval, merge, rtype, rval, cost, interval) in sorted(SPECIAL_BLOCKS):
        n, d = block_text_ids(bid)
        texts.add(n, en, cn)
        den, dcn = desc
        if rval == 1:
            den = den.replace("{0} tiles", "{0} tile")
        if interval == 1:
            den = den.replace("every {1} turns", "every turn")
            dcn = dcn.replace("每{1}回合", "每回合")
        texts.add(d, den, dcn)
        ab_ids = []
        if bid == 1001 and mine_ability:
            tkey, v1, v2, v3 = mine_ability
            aid = bid * 10 + 1
            an, ad = ability_row_texts(texts, tkey, (v1, v2, v3))
            ability_rows.append([aid, an, ad, float(v1), float(v2), float(v3)])
            ab_ids.append(aid)
        info_rows.append([bid, n, d, btype, rarity, hp, stype, sval, merge, rtype, rval, cost, interval, ab_ids])
    write_table("BlockInfoData", ["id", "name", "desc", "type", "rarity", "hp", "statType", "statValue",
                                  "mergeValue", "rangeType", "rangeValue", "cost", "actionInterval", "ability"],
                info_rows)
    write_table("BlockAbilityData", ["id", "name", "desc", "value1", "value2", "value3"], ability_rows)
    return info_rows


# Collection levels: xp sums to the block xp cap (1587). Abilities open at levels 3, 4, 7 and 10, the
# rows the collection screens name: the level list shows slot 1 at row 4, slot 2 at row 7 and slot 3
# at row 10 (slot 0 at any other row), and the level-up popup slot 0 at row 3, slot 2 at row 7 and
# slot 3 at row 10.
BLOCK_LEVELS = [
    # level, statusBonus, techType, techValue, xp, price
    (1, 0.0, "None", 0, 0, 0),
    (2, 0.1, "StatusUp", 0.1, 3, 20),
    (3, 0.2, "AbilityUnlock", 1, 4, 50),
    (4, 0.3, "AbilityUnlock", 2, 10, 100),
    (5, 0.45, "MergeLevel", 1, 20, 250),
    (6, 0.6, "StatusUp", 0.3, 50, 500),
    (7, 0.8, "AbilityUnlock", 3, 100, 1000),
    (8, 1.0, "StatusUp", 0.4, 200, 2000),
    (9, 1.25, "StatusUp", 0.25, 300, 4000),
    (10, 1.5, "AbilityUnlock", 4, 400, 7000),
    (11, 2.0, "MergeLevel", 2, 500, 12000),
]


def build_block_levels():
    assert sum(r[4] for r in BLOCK_LEVELS) == 1587
    rows = [[lv, lv, float(sb), tt, float(tv), xp, price] for (lv, sb, tt, tv, xp, price) in BLOCK_LEVELS]
    write_table("BlockLevelData", ["id", "level", "statusBonus", "techType", "techValue", "xp", "price"], rows)
    return rows
