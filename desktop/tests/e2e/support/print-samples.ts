// One payload per printed document, as the client sends them: used by the host's paper tests and
// by scripts/print-pictures.mjs for the pictures in docs/printing.

export const facility = JSON.stringify({ name: 'Velkor Demo Hospital', timeZone: 'Asia/Kolkata' })

const patient = {
  id: 'pat-45',
  first_name: 'सुनीता',
  last_name: 'Sharma',
  mrn: 'VK-000045',
  gender: 'Female',
  date_of_birth: '1988-07-14',
}

export const receipt = {
  id: 'inv-18',
  invoice_number: 'OPD-2026-27-000018',
  created_at: '2026-03-31T18:45:00Z',
  first_name: patient.first_name,
  last_name: patient.last_name,
  mrn: patient.mrn,
  status: 'PAID',
  payment_method: 'UPI',
  subtotal_amount: '750.00',
  discount_amount: '100.00',
  tax_amount: '18.00',
  total_amount: '668.00',
  amount_paid: '668.00',
  items: [
    { description: 'Consultation Fee', quantity: 2, unitPrice: 300 },
    { description: 'Dressing', quantity: 1, unitPrice: 150 },
  ],
}

export const prescription = {
  patient: { ...patient, token_number: 12, token_status: 'IN_PROGRESS', visit_id: 'visit-9' },
  doctor: { name: 'Dr. Anil Mehta', registration_number: 'MMC-2011-4521' },
  items: [
    {
      drugName: 'Paracetamol',
      dosage: '500mg',
      frequency: '1-0-1',
      duration: '5 Days',
      instructions: 'After meals',
    },
    {
      drugName: 'Cetirizine',
      dosage: '10mg',
      frequency: '0-0-1',
      duration: '3 Days',
      instructions: 'At bedtime',
    },
  ],
  advice: 'Plenty of fluids and rest. Review after five days if the fever persists.',
}

// The sample stay; every document of it is named and checked by these fields, never by a literal.
const admissionNumber = 'IPD-2026-0002'

export const wristband = { ...patient, admission_number: admissionNumber }

export const account = {
  invoice: {
    invoice_number: 'IPB-2026-0002',
    admission_id: 'adm-2',
    status: 'FINAL',
    created_at: '2026-03-28T06:30:00Z',
    total_charges: '12400.00',
    total_advance: '5000.00',
    total_discounts: '400.00',
    tpa_amount: '0.00',
    net_payable: '12000.00',
    amount_paid: '5000.00',
    due_balance: '7000.00',
    total_refunded: '0.00',
    admission: {
      admission_number: admissionNumber,
      ward: { name: 'General Ward A' },
      patient: { first_name: patient.first_name, last_name: patient.last_name, mrn: patient.mrn },
    },
  },
  charges: [
    ['2026-03-28', 'Bed rent – General Ward A', 'ROOM_RENT', 3, '1800.00', '5400.00'],
    ['2026-03-28', 'Admission charges', 'PROCEDURE', 1, '1000.00', '1000.00'],
    ['2026-03-29', 'Complete blood count', 'LAB', 2, '400.00', '800.00'],
    ['2026-03-30', 'Consultant visit – Dr. Anil Mehta', 'DOCTOR_FEE', 4, '800.00', '3200.00'],
    ['2026-03-30', 'Pharmacy issue', 'PHARMACY', 1, '2000.00', '2000.00'],
  ].map(([charge_date, description, charge_type, quantity, unit_price, total_price], i) => ({
    id: `ch-${i}`,
    charge_date,
    description,
    charge_type,
    quantity,
    unit_price,
    total_price,
    is_reversed: false,
  })),
  advances: [
    {
      id: 'adv-1',
      created_at: '2026-03-28T07:00:00Z',
      receipt_number: 'ADV-2026-0007',
      payment_mode: 'CASH',
      amount: '5000.00',
      is_cancelled: false,
    },
  ],
  due_payments: [],
  refunds: [],
}

export const token = {
  token_number: 17,
  department_name: 'General Medicine',
  first_name: patient.first_name,
  created_at: '2026-04-01T03:00:00Z',
}

/** Each document: its command, its arguments, its title (the PDF's name) and page size in mm. */
export const documents = [
  {
    kind: 'receipt',
    paper: 'roll-80',
    op: 'print_receipt',
    args: { receiptJson: JSON.stringify(receipt), facilityJson: facility },
    line: `PRINT_RECEIPT: ${JSON.stringify(receipt)}`,
    title: `Receipt ${receipt.invoice_number}`,
    widthMm: 80,
    text: [receipt.invoice_number, 'सुनीता Sharma', '01 Apr 2026, 12:15 am', '668.00', 'UPI'],
  },
  {
    kind: 'receipt',
    paper: 'a5',
    op: 'print_receipt',
    args: { receiptJson: JSON.stringify(receipt), facilityJson: facility },
    line: `PRINT_RECEIPT: ${JSON.stringify(receipt)}`,
    title: `Receipt ${receipt.invoice_number}`,
    widthMm: 148,
    heightMm: 210,
    text: ['Receipt', 'Consultation Fee', '668.00'],
  },
  {
    kind: 'prescription',
    paper: 'a5',
    op: 'print_prescription',
    args: { rxJson: JSON.stringify(prescription), facilityJson: facility },
    line: `PRINT_PRESCRIPTION: ${JSON.stringify(prescription)}`,
    title: `Prescription ${patient.mrn}`,
    widthMm: 148,
    heightMm: 210,
    text: [
      'Dr. Anil Mehta',
      'MMC-2011-4521',
      'Paracetamol 500mg',
      'At bedtime',
      'Plenty of fluids',
    ],
  },
  {
    kind: 'wristband',
    paper: 'band-25x280',
    op: 'print_wristband',
    args: { patientJson: JSON.stringify(wristband), facilityJson: facility },
    line: `PRINT_WRISTBAND: ${JSON.stringify(wristband)}`,
    title: `Wristband ${patient.mrn}`,
    widthMm: 25,
    heightMm: 280,
    text: [`MRN: ${patient.mrn}`, 'DOB: 14 Jul 1988', admissionNumber],
    barcode: patient.mrn,
  },
  {
    kind: 'ipd_final_bill',
    paper: 'a4',
    op: 'print_ipd_final_bill',
    args: { admissionId: 'adm-2', accountJson: JSON.stringify(account), facilityJson: facility },
    line: 'PRINT_IPD_FINAL_BILL: admission_id=adm-2',
    title: `Final Bill ${admissionNumber}`,
    widthMm: 210,
    heightMm: 297,
    text: ['IPD Final Bill', 'General Ward A', 'Complete blood count', '12000.00', 'ADV-2026-0007'],
  },
  {
    kind: 'token_slip',
    paper: 'roll-80',
    op: 'print_token_slip',
    args: { tokenJson: JSON.stringify(token), facilityJson: facility },
    line: `PRINT_TOKEN_SLIP: ${JSON.stringify(token)}`,
    title: 'Token 17',
    widthMm: 80,
    text: ['OPD Token', '17', 'General Medicine', '01 Apr 2026, 8:30 am'],
  },
] as const
