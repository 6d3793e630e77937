"""Artifacts, keywords and tile events.

Text ids:
  530000 + artifact id * 10 (+0 name, +1 description, +2 effect line)
  535000 + keyword id * 10 (+0 name, +1 description)
"""
from table_writer import write_table

# id, eng, cn, desc eng, desc cn
KEYWORDS = [
    (1, "Burn", "燃烧", "Takes fire damage every turn.", "每回合受到火焰伤害。"),
    (2, "Freeze", "冰冻", "Cannot move.", "无法移动。"),
    (3, "Poison", "中毒", "Takes poison damage every turn.", "每回合受到毒素伤害。"),
    (4, "Stun", "眩晕", "Skips its turns.", "跳过自己的回合。"),
    (5, "Shield", "护盾", "Absorbs damage before HP is lost.", "在损失生命值之前先吸收伤害。"),
    (6, "Splash", "溅射", "Also hits the enemies next to the target.", "同时攻击目标周围的敌人。"),
    (7, "Pierce", "穿透", "Passes through enemies and hits those behind.", "穿过敌人，击中后方的敌人。"),
    (8, "Aura", "光环", "A lasting bonus for allies in range.", "对范围内友军持续生效的加成。"),
    (9, "Silver", "银币", "Battle currency used to buy blocks, land and artifacts.", "战斗中的货币，用于购买单位、土地和神器。"),
    (10, "Merge", "合成", "Two equal blocks of the same level become one block of the next level.", "两个相同等级的相同单位合成为一个更高等级的单位。"),
    (11, "Artifact", "神器", "A relic that changes the rules of this battle.", "改变本场战斗规则的遗物。"),
    (12, "Snowstorm", "暴风雪", "Strikes every enemy on each turn while it lasts.", "持续期间每回合打击所有敌人。"),
    (13, "Mine", "地雷", "Explodes when enemies come close, damaging every enemy in its blast.", "敌人靠近时爆炸，对爆炸范围内的所有敌人造成伤害。"),
    (14, "Evasion", "闪避", "A chance to take no damage from an attack.", "有概率不受攻击伤害。"),
    (15, "Critical", "暴击", "A hit that deals multiplied damage.", "造成倍数伤害的一击。"),
    (16, "Bless", "祝福", "A charge that makes the next bought block one level higher.", "使下一个购买的单位提高一级的次数。"),
]

# Keyword tails added to block ability descriptions, by ability template.
ABILITY_KEYWORDS = {
    "burn": [1], "freeze": [2], "poison": [3], "stun": [4], "shield": [5], "splash": [6], "pierce": [7],
    "aura_atk": [8], "coin_up": [9], "coin_kill": [9], "lucky_coin": [9], "snow": [12, 2], "bash": [4],
    "mine_count": [13], "mine_range": [13], "mine_dmg": [13], "evasion": [14], "crit": [15], "artifact": [11],
    "chain": [6],
}

# id, eng, cn, desc eng, desc cn, effect eng, effect cn, price, probWeight, isLegacy, maxStack, v1, v2, v3, keywords
ARTIFACTS = [
    (1, "Silver Pouch", "银币袋", "A pouch of silver left behind by a traveller.", "旅人遗落的一袋银币。",
     "Gain {0} silver.", "获得{0}银币。", 0, 0.0, False, 0, 30, 0, 0, [9]),
    (2, "Whetstone", "磨刀石", "Keeps every blade keen.", "让每一把刀刃保持锋利。",
     "Melee blocks +{1}% attack.", "近战单位攻击力+{1}%。", 30, 10.0, False, 5, 0, 0.15, 0, []),
    (3, "Fletching Kit", "羽箭工具", "Straighter arrows fly further and hit harder.", "更直的箭飞得更远，威力更强。",
     "Range blocks +{1}% attack.", "远程单位攻击力+{1}%。", 30, 10.0, False, 5, 0, 0.15, 0, []),
    (4, "Arcane Crystal", "奥术水晶", "A crystal humming with raw magic.", "蕴含纯粹魔力的水晶。",
     "Magic blocks +{1}% attack.", "魔法单位攻击力+{1}%。", 30, 10.0, False, 5, 0, 0.15, 0, []),
    (5, "Holy Relic", "圣物", "A relic that steels the faithful.", "坚定信徒意志的圣物。",
     "Support blocks +{1}% max HP.", "辅助单位最大生命值+{1}%。", 25, 8.0, False, 5, 0, 0.2, 0, []),
    (6, "Iron Plating", "铁甲片", "Extra plates for every soldier.", "为每名士兵加装的甲片。",
     "All blocks +{1}% max HP.", "所有单位最大生命值+{1}%。", 35, 8.0, False, 5, 0, 0.1, 0, []),
    (7, "War Banner", "战旗", "The whole army fights harder under this banner.", "全军在这面旗帜下奋勇作战。",
     "All blocks +{1}% attack.", "所有单位攻击力+{1}%。", 45, 6.0, False, 5, 0, 0.08, 0, []),
    (8, "Merchant's Seal", "商会印章", "Recruiters give a discount to holders of this seal.", "持有此印章可获得招募折扣。",
     "Blocks cost {0} silver less.", "单位价格降低{0}银币。", 40, 6.0, False, 3, 2, 0, 0, [9]),
    (9, "Golden Scale", "黄金天平", "Every trade tips in your favour.", "每笔交易都对你有利。",
     "Silver gains +{1}%.", "银币获取量+{1}%。", 35, 8.0, False, 5, 0, 0.1, 0, [9]),
    (10, "Healing Herbs", "疗伤草药", "Fresh herbs for the wounded.", "为伤员准备的新鲜草药。",
     "Heal every block for {1}% of its max HP.", "为所有单位恢复{1}%最大生命值。", 20, 8.0, False, 0, 0, 0.3, 0, []),
    (11, "Phoenix Feather", "凤凰羽毛", "Burns with the fire of rebirth.", "燃烧着重生之火。",
     "Revive {0} fallen blocks.", "复活{0}个阵亡的单位。", 45, 4.0, False, 0, 2, 0, 0, []),
    (12, "Promotion Scroll", "晋升卷轴", "An order that promotes the greenest recruit.", "提拔最稚嫩新兵的命令。",
     "The lowest-level block gains {0} level.", "等级最低的单位提升{0}级。", 30, 6.0, False, 0, 1, 0, 0, [10]),
    (13, "Recruitment Order", "征兵令", "Fresh troops answer the call.", "新兵响应号召而来。",
     "Summon one block from your deck at level {0}.", "从卡组中召唤一个单位，等级为{0}级。", 35, 6.0, False, 0, 3, 0, 0, []),
    (14, "Gold Chest", "黄金宝箱", "A heavy chest full of gold.", "装满金币的沉重宝箱。",
     "Gain {0} gold after the battle.", "战斗结束后获得{0}金币。", 0, 0.0, False, 0, 300, 0, 0, []),
    (15, "Gem Pouch", "宝石袋", "A handful of sparkling gems.", "一把闪闪发光的宝石。",
     "Gain {0} gems after the battle.", "战斗结束后获得{0}宝石。", 40, 2.0, False, 0, 5, 0, 0, []),
    (16, "Treasure Map", "藏宝图", "X marks the spot.", "X标记的位置就是宝藏所在。",
     "Loot score +{0}.", "战利品积分+{0}。", 25, 5.0, False, 0, 10, 0, 0, []),
    (17, "Goddess Tear", "女神之泪", "A blessing of the war goddess.", "战争女神的祝福。",
     "Gain {0} bless charges.", "获得{0}次祝福。", 35, 5.0, False, 0, 3, 0, 0, [16]),
    (18, "Land Deed", "地契", "A deed to the land next to your walls.", "城墙旁土地的地契。",
     "Gain {0} land openings.", "获得{0}次开拓土地的机会。", 30, 5.0, False, 0, 2, 0, 0, []),
    (19, "Frost Bomb", "冰霜炸弹", "Shatters into a freezing mist.", "碎裂成冰冷的寒雾。",
     "Freeze every enemy for {0} turns.", "冰冻所有敌人{0}回合。", 40, 5.0, False, 0, 2, 0, 0, [2]),
    (20, "Fire Bomb", "火焰炸弹", "A jar of liquid fire.", "一罐液体火焰。",
     "Burn every enemy for {0} turns, {2} damage a turn.", "使所有敌人燃烧{0}回合，每回合受到{2}点伤害。", 35, 5.0, False, 0, 3, 0,
     20, [1]),
    (21, "Guardian Charm", "守护护符", "Wards its bearer against harm.", "保护佩戴者免受伤害。",
     "{2} random blocks gain a shield of {1}% of their max HP.", "{2}个随机单位获得相当于其最大生命值{1}%的护盾。",
     30, 6.0, False, 0, 0, 0.3, 3, [5]),
    (22, "Vampire Fang", "吸血獠牙", "Thirsty for blood.", "渴望鲜血。",
     "Blocks heal {1}% of the damage they deal.", "单位按造成伤害的{1}%恢复生命值。", 45, 4.0, False, 3, 0, 0.05, 0, []),
    (23, "Thorn Armor", "荆棘铠甲", "Spiked plates that turn blows aside.", "带刺的铠甲能化解攻击。",
     "Melee blocks take {1}% less damage.", "近战单位受到的伤害降低{1}%。", 35, 6.0, False, 3, 0, 0.1, 0, []),
    (24, "Long Scope", "远望镜", "See the enemy before it sees you.", "先于敌人发现敌人。",
     "Range blocks +{0} range.", "远程单位射程+{0}。", 50, 3.0, False, 2, 1, 0, 0, []),
    (25, "Merchant's Whistle", "商人口哨", "One whistle and the merchant comes running.", "吹一声口哨，商人就会赶来。",
     "The travelling merchant visits now.", "旅行商人立即来访。", 15, 3.0, False, 0, 0, 0, 0, []),
    (26, "Hourglass", "沙漏", "Sand that runs faster for commanders.", "为指挥官加速流逝的沙。",
     "The commander skill charges {1}% of its cooldown.", "指挥官技能充能{1}%冷却时间。", 30, 5.0, False, 0, 0.5, 0.5, 0, []),
    (27, "Twin Mirror", "双子镜", "It shows more than a reflection.", "它映出的不只是倒影。",
     "Copy {0} random blocks.", "复制{0}个随机单位。", 50, 3.0, False, 0, 1, 0, 0, []),
    (28, "Lucky Clover", "幸运草", "Four leaves, four times the luck.", "四片叶子，四倍好运。",
     "Bounties +{1}%.", "击杀奖励+{1}%。", 30, 6.0, False, 5, 0, 0.2, 0, [9]),
    (29, "Medic Kit", "医疗包", "Bandages and salves.", "绷带和药膏。",
     "Healing +{1}%.", "治疗效果+{1}%。", 25, 6.0, False, 5, 0, 0.2, 0, []),
    (30, "Royal Decree", "皇家诏令", "An old decree that once ended a war.", "一份曾经结束战争的古老诏令。",
     "Win the battle at once.", "立即赢得战斗。", 0, 0.0, True, 1, 0, 0, 0, []),
    (31, "Meteor Shard", "陨石碎片", "A fragment of a fallen star.", "陨落之星的碎片。",
     "Strike a random enemy for {0}x the attack of the last merged block.", "以最近合成单位攻击力的{0}倍打击一名随机敌人。",
     35, 5.0, False, 0, 5, 0, 0, [10]),
    (32, "Bargain Coupon", "优惠券", "Valid for big purchases only.", "仅限大额购买使用。",
     "Blocks that cost {0} silver or more are {2} silver cheaper.", "价格不低于{0}银币的单位便宜{2}银币。",
     30, 4.0, False, 3, 40, 0, 10, [9]),
]

# id, condition, value, artifact, prob. Row 1 is the opening-tutorial find; row 14 the gold box of the land rush.
TILE_EVENTS = [
    (1, "None", 0, 1, 10.0),
    (2, "None", 0, 0, 60.0),
    (3, "TileOver", 8, 6, 5.0),
    (4, "SilverUnder", 20, 1, 10.0),
    (5, "SilverOver", 100, 8, 5.0),
    (6, "BlockUnder", 4, 13, 6.0),
    (7, "BlockOver", 10, 12, 6.0),
    (8, "DayUnder", 5, 10, 6.0),
    (9, "DayOver", 10, 11, 4.0),
    (10, "TileUnder", 6, 18, 5.0),
    (11, "None", 0, 16, 5.0),
    (12, "DayOver", 15, 17, 4.0),
    (13, "None", 0, 21, 5.0),
    (14, "None", 0, 14, 0.0),
    (15, "TileOver", 12, 7, 3.0),
    (16, "SilverOver", 200, 15, 2.0),
]


def with_keywords(text, ids):
    return text + ("@" + ",".join(str(i) for i in ids) if ids else "")


def build_artifacts(texts):
    krows = []
    for (kid, en, cn, den, dcn) in KEYWORDS:
        n = texts.add(535000 + kid * 10, en, cn)
        d = texts.add(535000 + kid * 10 + 1, den, dcn)
        krows.append([kid, n, d])
    write_table("KeywordData", ["id", "name", "desc"], krows)

    arows = []
    for (aid, en, cn, den, dcn, een, ecn, price, prob, legacy, stack, v1, v2, v3, kw) in ARTIFACTS:
        base = 530000 + aid * 10
        texts.add(base, en, cn)
        texts.add(base + 1, den, dcn)
        texts.add(base + 2, with_keywords(een, kw), with_keywords(ecn, kw))
        arows.append([aid, base, base + 1, base + 2, price, float(prob), legacy, stack,
                      float(v1), float(v2), float(v3)])
    write_table("ArtifactData", ["id", "name", "desc", "effectDesc", "price", "probWeight", "isLegacy", "maxStack",
                                 "value1", "value2", "value3"], arows)

    ids = {a[0] for a in ARTIFACTS}
    trows = []
    for (tid, cond, val, art, prob) in TILE_EVENTS:
        assert art == 0 or art in ids
        trows.append([tid, cond, val, art, prob])
    write_table("TileEventData", ["id", "conditionType", "conditionValue", "artifactId", "prob"], trows)
