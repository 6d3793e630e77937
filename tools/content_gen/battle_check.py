"""Cross-table checks of the generated battle tables, run by battle.py after writing them.

Only the battle tables and TextData.battle.csv are read; ids that point into the economy tables
(reward rows, chest rewards) are listed for the economy checks instead.
"""
import csv
import json
import os

from table_writer import ROOT, TABLE_DIR


def load(name):
    with open(os.path.join(TABLE_DIR, name + ".csv"), encoding="utf-8") as f:
        rows = [r for r in csv.DictReader(f)]
    return {int(r["id"]): r for r in rows}, rows


def ints(cell):
    return [int(x) for x in cell.split(";")] if cell else []


def check():
    errors = []

    def need(cond, msg):
        if not cond:
            errors.append(msg)

    texts, _ = load("TextData.battle")
    blocks, _ = load("BlockInfoData")
    abilities, _ = load("BlockAbilityData")
    artifacts, _ = load("ArtifactData")
    stages, _ = load("StageData")
    waves, _ = load("WaveData")
    patterns, _ = load("WavePatternData")
    enemies, _ = load("WaveEnemyData")
    events, _ = load("EventStageData")
    rules, _ = load("EventStageRuleData")
    elevels, _ = load("EventStageLevelData")
    commanders, _ = load("CommanderData")
    actives, _ = load("CommanderActiveData")
    passives, _ = load("CommanderPassiveData")
    buffs, _ = load("CommanderBuffData")
    equips, _ = load("CommanderEquipData")
    options, _ = load("CommanderEquipOptionData")
    clevels, clevel_rows = load("CommanderLevelData")
    _, blevel_rows = load("BlockLevelData")

    def text(table, rid, col, tid):
        need(int(tid) in texts, f"{table} {rid} {col}: text {tid} missing")

    for name, cols in [("BlockInfoData", ["name", "desc"]), ("BlockAbilityData", ["name", "desc"]),
                       ("ArtifactData", ["name", "desc", "effectDesc"]), ("KeywordData", ["name", "desc"]),
                       ("CommanderData", ["name", "desc"]), ("CommanderActiveData", ["name", "desc"]),
                       ("CommanderPassiveData", ["name", "desc"]), ("CommanderBuffData", ["desc"]),
                       ("CommanderEquipData", ["name"]), ("CommanderEquipOptionData", ["desc"]),
                       ("StageData", ["name", "desc"]), ("EventStageData", ["name", "desc", "goalDesc"]),
                       ("EventStageRuleData", ["desc"])]:
        table, _ = load(name)
        for rid, r in table.items():
            for c in cols:
                text(name, rid, c, r[c])

    for bid, b in blocks.items():
        ab = ints(b["ability"])
        need(len(ab) <= 4, f"block {bid}: more than 4 abilities")
        for a in ab:
            need(a in abilities, f"block {bid}: ability {a} missing")
    for fixed in (1, 4, 7, 19, 28, 1001, 1002, 8, 9, 30, 31, 39):
        need(fixed in blocks, f"fixed block id {fixed} missing")
    need(len(ints(blocks[28]["ability"])) >= 3, "block 28 needs a third ability")
    need(blocks[1002]["type"] == "Trader", "block 1002 must be the trader")

    for rows, name in [(blevel_rows, "BlockLevelData"), (clevel_rows, "CommanderLevelData")]:
        need([int(r["id"]) for r in rows] == list(range(1, len(rows) + 1)), f"{name}: ids not 1..N")
    need(sum(int(r["xp"]) for r in blevel_rows) == 1587, "BlockLevelData: xp does not sum to the xp cap")
    # Ability unlocks: each row opens the next slot, at the rows the collection screens name.
    level_list = {4: 1, 7: 2, 10: 3}
    level_up_popup = {3: 0, 5: 1, 7: 2, 10: 3}
    opened = 0
    for r in blevel_rows:
        if r["techType"] != "AbilityUnlock":
            continue
        rid, count = int(r["id"]), int(float(r["techValue"]))
        need(count == opened + 1, f"BlockLevelData {rid}: opens slot {count - 1} after {opened} slots")
        opened = count
        need(level_list.get(rid, 0) == count - 1, f"BlockLevelData {rid}: the level list names another slot")
        need(level_up_popup.get(rid, count - 1) == count - 1, f"BlockLevelData {rid}: the level-up popup names another slot")

    def check_waves(owner, wave_ids):
        need(wave_ids, f"{owner}: no waves")
        for w in wave_ids:
            need(w in waves, f"{owner}: wave {w} missing")

    for sid, s in stages.items():
        need(len(ints(s["decks"])) == 4, f"stage {sid}: four deck slots expected")
        for d in ints(s["decks"]):
            need(d in blocks, f"stage {sid}: deck block {d} missing")
        lv = ints(s["levelDatas"])
        need(len(lv) >= 4, f"stage {sid}: fewer than 4 levels, the stage can never count as cleared")
        if s["unlockCond"] == "StageClear":
            need(int(s["unlockValue"]) in stages, f"stage {sid}: unlock stage missing")
    for variant in ("StageLevelData", "StageLevelData_B", "StageLevelData_C"):
        levels, _ = load(variant)
        for sid, s in stages.items():
            for lid in ints(s["levelDatas"]):
                need(lid in levels, f"{variant}: level {lid} of stage {sid} missing")
        for lid, r in levels.items():
            check_waves(f"{variant} {lid}", ints(r["waveDatas"]))
    for wid, w in waves.items():
        for p in ints(w["patternList"]):
            need(p in patterns, f"wave {wid}: pattern {p} missing")
    for pid, p in patterns.items():
        for k in range(1, 6):
            e = int(p[f"enemyId{k}"])
            need(e == 0 or e in enemies, f"pattern {pid}: enemy row {e} missing")

    # Endless: the chain from row 500 must never end.
    seen, w = set(), 500
    while w not in seen:
        need(w in waves, f"endless chain: wave {w} missing")
        if w not in waves:
            break
        seen.add(w)
        w = int(waves[w]["nextWaveID"])
    endless, _ = load("EndlessModeData")
    need(sorted(endless) == list(range(1, 101)), "EndlessModeData: rows 1..100 expected")
    for eid, e in endless.items():
        deck = ints(e["decks"])
        need(0 < len(deck) <= 10, f"endless {eid}: deck size")
        for d in deck:
            need(d in blocks, f"endless {eid}: deck block {d} missing")
    _, reward_rows = load("EndlessModeRewardData")
    scores = [int(r["score"]) for r in reward_rows]
    need(scores == sorted(scores) and scores[0] == 0, "EndlessModeRewardData: scores must rise from 0")

    for fixed in (1, 2, 3):
        need(fixed in events, f"event stage {fixed} missing")
    for eid, e in events.items():
        need(len(ints(e["rules"])) == 3, f"event {eid}: three rule slots expected")
        for r in ints(e["rules"]):
            need(r <= 0 or r in rules, f"event {eid}: rule {r} missing")
        for d in ints(e["decks"]):
            need(d in blocks, f"event {eid}: deck block {d} missing")
        for lid in ints(e["levelDatas"]):
            need(lid in elevels, f"event {eid}: level {lid} missing")
    for lid, r in elevels.items():
        check_waves(f"EventStageLevelData {lid}", ints(r["waveDatas"]))
    opens, _ = load("EventStageOpenData")
    days = {r["day"] for r in opens.values()}
    need(len(days) == 7, "EventStageOpenData: every weekday needs a row")
    for oid, o in opens.items():
        for e in ints(o["openEvents"]):
            need(e in events, f"open day {oid}: event {e} missing")

    tiles, _ = load("TileEventData")
    for fixed in (1, 14):
        need(fixed in tiles and int(tiles[fixed]["artifactId"]) in artifacts, f"tile event {fixed} needs an artifact")
    for tid, t in tiles.items():
        a = int(t["artifactId"])
        need(a == 0 or a in artifacts, f"tile event {tid}: artifact {a} missing")

    top_tier = max(int(r["tier"]) for r in clevel_rows)
    for cid, c in commanders.items():
        need(int(c["active"]) in actives, f"commander {cid}: active missing")
        need(int(c["passive"]) in passives, f"commander {cid}: passive missing")
        need(int(c["buff"]) in buffs, f"commander {cid}: buff missing")
    need(1 in commanders, "commander 1 (starting commander) missing")
    for name, table in (("active", actives), ("passive", passives)):
        for sid, s in table.items():
            need(len(ints_f(s["levelValues"])) >= top_tier, f"{name} {sid}: levelValues shorter than top tier")
    for bid, b in buffs.items():
        need(len(ints_f(b["levelValues"])) == len(clevel_rows) // 10 + 1, f"buff {bid}: levelValues length")
    # The asset registry's commanders and equipment are exactly the table's.
    for manifest, table, name in (("commander_data", commanders, "CommanderData"),
                                  ("equipment_data", equips, "CommanderEquipData")):
        with open(os.path.join(ROOT, "content", "assets", manifest + ".json"), encoding="utf-8") as f:
            listed = {int(a["id"]) for a in json.load(f)["assets"]}
        for i in sorted(listed - set(table)):
            errors.append(f"assets/{manifest}.json: id {i} has no {name} row")
        for i in sorted(set(table) - listed):
            errors.append(f"{name} {i}: missing from assets/{manifest}.json")
    # The written definitions are exactly the tables' rows.
    for rel, kind, table, name in (("artifacts/artifacts.json", "Artifact", artifacts, "ArtifactData"),
                                   ("commanders/commanders.json", "CommanderData", commanders, "CommanderData"),
                                   ("commanders/equipment.json", "Equipment", equips, "CommanderEquipData")):
        path = os.path.join(ROOT, "content", "definitions", rel)
        if not os.path.exists(path):
            errors.append(f"definitions/{rel}: missing")
            continue
        with open(path, encoding="utf-8") as f:
            defined = [d["id"] for d in json.load(f).values() if isinstance(d, dict) and d.get("$type") == kind]
        for i in sorted({i for i in defined if defined.count(i) > 1}):
            errors.append(f"definitions/{rel}: {kind} {i} defined twice")
        for i in sorted(set(defined) - set(table)):
            errors.append(f"definitions/{rel}: {kind} {i} has no {name} row")
        for i in sorted(set(table) - set(defined)):
            errors.append(f"{name} {i}: no {kind} in definitions/{rel}")
    for eid, e in equips.items():
        need(int(e["targetCommander"]) in commanders, f"equip {eid}: commander missing")
        for col in ("option", "privateOption"):
            o = int(e[col])
            need(o == 0 or o in options, f"equip {eid}: {col} {o} missing")
    return errors


def ints_f(cell):
    return [float(x) for x in cell.split(";")] if cell else []


if __name__ == "__main__":
    errs = check()
    print("\n".join(errs) or "battle tables consistent")
    raise SystemExit(1 if errs else 0)
